#pragma once
// One pass of listen mode over a position: the notes expected in order, and
// what each heard note does to it. The note the run waits on moves it on. A
// player who goes on with two notes in order a little further along has
// passed the ones before them: those are missed and the run follows, and a
// wrong note between the two does not undo that. A second pluck of the note
// just heard is nothing; any other note is wrong.
#include <optional>
#include <vector>

#include "app/ListenRecord.h"

namespace nimbrel {

class ListenRun {
 public:
  enum class Verdict {
    Right,    // the note waited on, or the second of two after a missed one
    Wrong,    // another note (a note held as a possible skip may be called wrong with it)
    Pending,  // a note a little further along: a skip, once the one after it follows
    Repeat,   // the note just heard, again
    Over,     // the run was already finished
  };

  // `startMs` is the engine time the run began at.
  ListenRun(std::vector<int> expected, double startMs);

  // A note (MIDI) whose onset was at `onsetMs`.
  Verdict hear(int midi, double onsetMs);

  [[nodiscard]] bool finished() const { return at_ == expected_.size(); }
  // The note the run waits on; none once finished.
  [[nodiscard]] std::optional<int> next() const;
  // What the player may play now: the note waited on and the few after it
  // (a skip).
  [[nodiscard]] std::vector<int> upcoming() const;
  // The note heard right last, which a second pluck sounds again.
  [[nodiscard]] std::optional<int> lastHeard() const;
  [[nodiscard]] const std::vector<int>& expected() const { return expected_; }
  [[nodiscard]] const std::vector<int>& heard() const { return heard_; }
  [[nodiscard]] const std::vector<int>& missed() const { return missed_; }
  [[nodiscard]] const std::vector<WrongNote>& wrong() const { return wrong_; }
  // Once finished: how it went.
  [[nodiscard]] std::optional<ListenResult> result() const;

 private:
  struct Held {
    int midi;
    double onsetMs;
    std::size_t steps;  // how far past the note waited on
    int othersSince = 0;
  };
  void right(double onsetMs);
  void callWrong(int midi, double onsetMs);
  [[nodiscard]] std::optional<int> ahead(std::size_t steps) const;

  std::vector<int> expected_;
  double startMs_;
  std::size_t at_ = 0;  // the index of the note waited on
  std::vector<int> heard_;
  std::vector<double> onsetsMs_;  // of the notes heard right
  std::vector<int> missed_;
  std::vector<WrongNote> wrong_;
  std::optional<Held> held_;  // a note further along, heard
};

// 100 less the spread of the steps between onsets (their standard deviation
// as a percentage of their mean), never below 0; 100 for fewer than three.
int evennessOf(const std::vector<double>& onsetsMs);

}  // namespace nimbrel
