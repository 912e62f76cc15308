#pragma once
// Listen mode's ear: the microphone through the note detector, each note it
// decides judged by the run over the position on screen, and what that does
// to the fretboard (the next note glows, right ones go green, wrong ones
// flash red) and to the app's listening record.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/AppState.h"
#include "engine/listen/NoteDetector.h"
#include "engine/listen/PlaybackEcho.h"
#include "session/Fretboard.h"
#include "session/ListenRun.h"

namespace nimbrel {

class ListenMode {
 public:
  enum class Start { Listening, NoMicrophone, NoDetector, NothingToHear };

  struct Hooks {
    std::function<void()> changed;                      // a note was heard, right or wrong
    std::function<void(const ListenResult&)> finished;  // every expected note was heard
  };

  ListenMode(AppState& app, Fretboard& fretboard, Hooks hooks);
  ~ListenMode();
  ListenMode(const ListenMode&) = delete;
  ListenMode& operator=(const ListenMode&) = delete;

  // A run over `expected` from now, opening the microphone when it is not
  // open yet.
  Start start(std::vector<int> expected);
  // Closes the microphone and takes the run's marks off the fretboard; what
  // was heard stays in the record.
  void stop();
  [[nodiscard]] bool active() const { return run_.has_value() && app_.listening.active; }
  // Engine time (ms) of the last sound the microphone gave (digital silence
  // is none); none yet in this run.
  [[nodiscard]] std::optional<double> lastHeardMs() const { return lastHeardMs_; }

  // What the microphone gives now, for the meter in the top bar.
  struct Hearing {
    double levelDb = -120;       // RMS of the last 50 ms, dBFS
    std::optional<double> midi;  // the pitch sounding now, fractional (69.25 is a4 25 cents sharp)
  };
  [[nodiscard]] Hearing hearing() const;

 private:
  void hearBlock(std::span<const float> mono, double startMs);
  void onNote(const engine::listen::HeardNote& note);
  void showNext();
  void record();

  AppState& app_;
  Fretboard& fretboard_;
  Hooks hooks_;
  std::unique_ptr<engine::listen::NoteDetector> detector_;
  // The app's own sound as the microphone hears it, taken away from what
  // the detector hears.
  std::unique_ptr<engine::listen::PlaybackEcho> echo_;
  std::optional<ListenRun> run_;
  std::optional<double> lastHeardMs_;
  bool feeding_ = false;  // inside the detector, which a new run must not replace
};

}  // namespace nimbrel
