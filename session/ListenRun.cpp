#include "session/ListenRun.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace nimbrel {

int evennessOf(const std::vector<double>& onsetsMs) {
  if (onsetsMs.size() < 3) return 100;
  std::vector<double> steps;
  for (std::size_t i = 1; i < onsetsMs.size(); ++i) steps.push_back(onsetsMs[i] - onsetsMs[i - 1]);
  const double mean = std::accumulate(steps.begin(), steps.end(), 0.0) / static_cast<double>(steps.size());
  if (mean <= 0) return 0;
  double squares = 0;
  for (double step : steps) squares += (step - mean) * (step - mean);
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
  for (std::size_t steps = 0; steps < 3; ++steps) {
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
  wrong_.push_back({midi, std::max(0.0, onsetMs - startMs_) / 1000});
}

ListenRun::Verdict ListenRun::hear(int midi, double onsetMs) {
  if (finished()) return Verdict::Over;
  if (held_) {
    const Held held = *held_;
    held_.reset();
    if (midi == ahead(2)) {
      missed_.push_back(expected_[at_++]);
      right(held.onsetMs);
      right(onsetMs);
      return Verdict::Right;
    }
    // It was no skip: a second pluck of the note just heard is nothing,
    // anything else was wrong.
    if (heard_.empty() || held.midi != heard_.back()) callWrong(held.midi, held.onsetMs);
  }
  if (midi == next()) {
    right(onsetMs);
    return Verdict::Right;
  }
  if (midi == ahead(1)) {
    if (!ahead(2)) {
      // The last note, after the one waited on: nothing can follow it.
      missed_.push_back(expected_[at_++]);
      right(onsetMs);
      return Verdict::Right;
    }
    held_ = Held{midi, onsetMs};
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
