#pragma once
// Plays a run of pitches one after another at a steady rate: each sounds
// and is lit for one step, then the next. Playing again or stopping ends the
// run at once; a run that reaches its end lets the last note ring.
#include <functional>
#include <vector>

#include "engine/time/Scheduler.h"

namespace nimbrel {

inline constexpr double kDefaultNotesPerMinute = 100;

class PositionPlayer {
 public:
  struct Hooks {
    std::function<void(int midi)> sound;            // starts the note
    std::function<void(int midi, bool lit)> light;  // lights the pitch's markers, or puts them out
    std::function<void()> silence;                  // cuts what the run has sounded
    std::function<void()> ended;                    // the run is over, by its end or by stop()
  };

  PositionPlayer(engine::Scheduler& scheduler, Hooks hooks);
  PositionPlayer(const PositionPlayer&) = delete;
  PositionPlayer& operator=(const PositionPlayer&) = delete;
  ~PositionPlayer();

  // Starts the run with its first note now, in place of a run that plays.
  // An empty run plays nothing.
  void play(std::vector<int> run, double notesPerMinute = kDefaultNotesPerMinute);
  // Puts the lit note out and cuts the sound; nothing when no run plays.
  void stop();
  [[nodiscard]] bool playing() const { return next_ > 0; }

 private:
  void advance();
  void finish(bool cut);

  engine::Scheduler& scheduler_;
  Hooks hooks_;
  std::vector<int> run_;
  std::size_t next_ = 0;  // index of the next note plus one while a run plays; 0 when none
  engine::ScopedTimer timer_;
};

}  // namespace nimbrel
