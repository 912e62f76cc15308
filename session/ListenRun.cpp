/*
 * Matches detected pitches against an ordered list of expected notes and scores the finished pass.
 * hear() and revise() both end in judge(), which appends to heard_ or wrong_. The length of heard_
 * doubles as the position in expected_, so shortening it also moves the run back. last_ keeps the
 * latest verdict, which tells revise() which list that note went into.
 */
#include "session/ListenRun.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace nimbrel {

double centsFrom(double hz, int midi) {
  // MIDI 69 is 440 Hz and 12 steps make an octave, so midi 57 gives 440 / 2 = 220 Hz. hz must be
  // above zero for the logarithm to be finite.
  const double pitch = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
  return 1200.0 * std::log2(hz / pitch);
}

int evennessOf(const std::vector<double>& onsetsMs) {
  if (onsetsMs.size() < 3) return 100;
  std::vector<double> steps;
  for (std::size_t i = 1; i < onsetsMs.size(); ++i) steps.push_back(onsetsMs[i] - onsetsMs[i - 1]);
  const double mean = std::accumulate(steps.begin(), steps.end(), 0.0) / static_cast<double>(steps.size());
  // Onsets that coincide or run backwards give no usable mean to divide by.
  if (mean <= 0) return 0;
  double squares = 0;
  for (double step : steps) squares += (step - mean) * (step - mean);
  // Onsets 0, 400, 1000 give steps 400 and 600, mean 500 and deviation 100: spread 0.2, score 80.
  const double spread = std::sqrt(squares / static_cast<double>(steps.size())) / mean;
  return static_cast<int>(std::lround(std::clamp(100.0 * (1.0 - spread), 0.0, 100.0)));
}

ListenRun::ListenRun(std::vector<int> expected, double startMs) : expected_(std::move(expected)), startMs_(startMs) {}

std::optional<int> ListenRun::next() const {
  if (finished()) return std::nullopt;
  return expected_[heard_.size()];
}

ListenRun::Verdict ListenRun::hear(double hz, int midi, double onsetMs) {
  last_ = judge(hz, midi, onsetMs);
  return *last_;
}

ListenRun::Verdict ListenRun::revise(double hz, int midi, double onsetMs) {
  // Repeat and Over added no entry, so they leave nothing to take back. Undoing the last Right
  // note also reopens a finished run.
  if (last_ == Verdict::Right) {
    heard_.pop_back();
    onsetsMs_.pop_back();
  } else if (last_ == Verdict::Wrong) {
    wrong_.pop_back();
  }
  return hear(hz, midi, onsetMs);
}

ListenRun::Verdict ListenRun::judge(double hz, int midi, double onsetMs) {
  if (finished()) return Verdict::Over;
  if (std::abs(centsFrom(hz, *next())) <= kRightCents) {
    heard_.push_back(*next());
    onsetsMs_.push_back(onsetMs);
    return Verdict::Right;
  }
  // Tested after the next expected note, so when the same pitch is expected twice in a row the
  // second pluck counts as Right.
  if (!heard_.empty() && std::abs(centsFrom(hz, heard_.back())) <= kRightCents) return Verdict::Repeat;
  wrong_.push_back({midi, std::max(0.0, onsetMs - startMs_) / 1000});
  return Verdict::Wrong;
}

std::optional<ListenResult> ListenRun::result() const {
  // An empty run is finished from the start but has no onsets, and front() and back() below need
  // at least one.
  if (!finished() || expected_.empty()) return std::nullopt;
  return ListenResult{.right = static_cast<int>(heard_.size()),
                      .wrong = static_cast<int>(wrong_.size()),
                      .seconds = (onsetsMs_.back() - onsetsMs_.front()) / 1000,
                      .evenness = evennessOf(onsetsMs_)};
}

}  // namespace nimbrel
