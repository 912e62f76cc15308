#include "session/ListenRun.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace nimbrel {

namespace {
// A skip of up to this many notes is followed; wrong notes up to this many
// may come between the two notes that show it.
constexpr std::size_t kSkipsFollowed = 2;
constexpr int kOthersWhileHeld = 2;
}  // namespace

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

std::optional<int> ListenRun::ahead(std::size_t steps) const {
  if (at_ + steps >= expected_.size()) return std::nullopt;
  return expected_[at_ + steps];
}

std::optional<int> ListenRun::next() const { return ahead(0); }

std::vector<int> ListenRun::upcoming() const {
  std::vector<int> notes;
  for (std::size_t steps = 0; steps <= kSkipsFollowed; ++steps) {
    if (const auto note = ahead(steps)) notes.push_back(*note);
  }
  return notes;
}

std::optional<int> ListenRun::lastHeard() const {
  if (heard_.empty()) return std::nullopt;
  return heard_.back();
}

void ListenRun::right(double onsetMs) {
  heard_.push_back(expected_[at_++]);
  onsetsMs_.push_back(onsetMs);
}

void ListenRun::callWrong(int midi, double onsetMs) {
  // A note held as a possible skip is called wrong later than those after it.
  const WrongNote note{midi, std::max(0.0, onsetMs - startMs_) / 1000};
  const auto at = std::upper_bound(wrong_.begin(), wrong_.end(), note.seconds,
                                   [](double seconds, const WrongNote& w) { return seconds < w.seconds; });
  wrong_.insert(at, note);
}

ListenRun::Verdict ListenRun::hear(int midi, double onsetMs) {
  if (finished()) return Verdict::Over;
  if (held_) {
    if (midi == ahead(held_->steps + 1)) {
      const Held held = *held_;
      held_.reset();
      for (std::size_t i = 0; i < held.steps; ++i) missed_.push_back(expected_[at_++]);
      right(held.onsetMs);
      right(onsetMs);
      return Verdict::Right;
    }
    const bool expectedNote = midi == next() || (!heard_.empty() && midi == heard_.back());
    bool along = false;
    for (std::size_t steps = 1; steps <= kSkipsFollowed && !along; ++steps) along = midi == ahead(steps);
    if (!expectedNote && !along && ++held_->othersSince <= kOthersWhileHeld) {
      // A wrong note between the two leaves the skip open.
      callWrong(midi, onsetMs);
      return Verdict::Wrong;
    }
    // It was no skip: a second pluck of the note just heard is nothing,
    // anything else was wrong.
    const Held held = *held_;
    held_.reset();
    if (heard_.empty() || held.midi != heard_.back()) callWrong(held.midi, held.onsetMs);
  }
  if (midi == next()) {
    right(onsetMs);
    return Verdict::Right;
  }
  for (std::size_t steps = 1; steps <= kSkipsFollowed; ++steps) {
    if (midi != ahead(steps)) continue;
    if (!ahead(steps + 1)) {
      // The last note, past the ones waited on: nothing can follow it.
      for (std::size_t i = 0; i < steps; ++i) missed_.push_back(expected_[at_++]);
      right(onsetMs);
      return Verdict::Right;
    }
    held_ = Held{midi, onsetMs, steps};
    return Verdict::Pending;
  }
  if (!heard_.empty() && midi == heard_.back()) return Verdict::Repeat;
  callWrong(midi, onsetMs);
  return Verdict::Wrong;
}

std::optional<ListenResult> ListenRun::result() const {
  if (!finished() || heard_.empty()) return std::nullopt;
  return ListenResult{.right = static_cast<int>(heard_.size()),
                      .wrong = static_cast<int>(wrong_.size()),
                      .seconds = (onsetsMs_.back() - onsetsMs_.front()) / 1000,
                      .evenness = evennessOf(onsetsMs_),
                      .missed = static_cast<int>(missed_.size())};
}

}  // namespace nimbrel
