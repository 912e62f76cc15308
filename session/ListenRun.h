#pragma once
// One pass of listen mode over a position: the notes expected in order, and
// what each heard note does to it. Only the next expected note moves the run
// on, and only within kRightCents of its pitch, so an octave off or a note
// skipped holds it there; every other note is wrong, but for a second pluck
// of the note just heard right.
#include <optional>
#include <vector>

#include "app/ListenRecord.h"

namespace nimbrel {

class ListenRun {
 public:
  static constexpr double kRightCents = 40;

  enum class Verdict { Right, Wrong, Repeat, Over };

  // `startMs` is the engine time the run began at.
  ListenRun(std::vector<int> expected, double startMs);

  // A note of `hz` (nearest MIDI note `midi`) whose onset was at `onsetMs`.
  Verdict hear(double hz, int midi, double onsetMs);
  // The same for the note last heard, which was misheard: what it did is
  // undone first.
  Verdict revise(double hz, int midi, double onsetMs);

  [[nodiscard]] bool finished() const { return heard_.size() == expected_.size(); }
  // The note the run waits on; none once finished.
  [[nodiscard]] std::optional<int> next() const;
  [[nodiscard]] const std::vector<int>& expected() const { return expected_; }
  [[nodiscard]] const std::vector<int>& heard() const { return heard_; }
  [[nodiscard]] const std::vector<WrongNote>& wrong() const { return wrong_; }
  // Once finished: how it went.
  [[nodiscard]] std::optional<ListenResult> result() const;

 private:
  Verdict judge(double hz, int midi, double onsetMs);

  std::vector<int> expected_;
  double startMs_;
  std::vector<int> heard_;
  std::vector<double> onsetsMs_;  // of the notes heard right
  std::vector<WrongNote> wrong_;
  std::optional<Verdict> last_;
};

// How far `hz` lies from the pitch of MIDI note `midi`, in cents.
double centsFrom(double hz, int midi);

// 100 less the spread of the steps between onsets (their standard deviation
// as a percentage of their mean), never below 0; 100 for fewer than three.
int evennessOf(const std::vector<double>& onsetsMs);

}  // namespace nimbrel
