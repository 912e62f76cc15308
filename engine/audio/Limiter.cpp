#include "engine/audio/Limiter.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

namespace {
// An envelope this close to 1 has recovered: from there the mix passes untouched.
constexpr double kUnity = 1.0 - 1e-6;

double recovered(double envelope) { return envelope > kUnity ? 1.0 : envelope; }
}  // namespace

Limiter::Limiter(int rate)
    : ceiling_(std::pow(10.0, kCeilingDb / 20.0)), release_(1.0 - std::exp(-1000.0 / (kReleaseMs * rate))) {
  history_.fill(1.0);
}

void Limiter::push(double envelope) {
  envelope_ = envelope;
  newest_ = (newest_ + 1) % history_.size();
  if (history_[newest_] < 1.0) --heldBack_;
  history_[newest_] = envelope;
  if (envelope < 1.0) ++heldBack_;
}

bool Limiter::under(const float* frames, std::size_t count) const {
  const auto limit = static_cast<float>(ceiling_);
  return std::all_of(frames, frames + 2 * count, [limit](float s) { return std::fabs(s) <= limit; });
}

double Limiter::needed(const float* window) const {
  double hold = 1.0;
  for (std::size_t j = 0; j <= kLookahead; ++j) {
    const double peak = std::max(std::fabs(window[2 * j]), std::fabs(window[2 * j + 1]));
    if (peak > ceiling_) hold = std::min(hold, ceiling_ / peak);
  }
  return hold;
}

float Limiter::next(const float* window) {
  push(std::min(needed(window), recovered(envelope_ + (1.0 - envelope_) * release_)));
  // Every value averaged held the frame going out, so the average is low
  // enough for it.
  return static_cast<float>(std::accumulate(history_.begin(), history_.end(), 0.0) /
                            static_cast<double>(history_.size()));
}

void Limiter::rethink(const float* window) {
  const double hold = needed(window);
  envelope_ = std::min(envelope_, hold);
  for (double& value : history_) value = std::min(value, hold);
  heldBack_ =
      static_cast<std::size_t>(std::count_if(history_.begin(), history_.end(), [](double v) { return v < 1.0; }));
}

void Limiter::idle(std::size_t count) {
  if (atRest()) return;
  const std::size_t exact = std::min(count, history_.size());
  // The envelope after `count - exact` frames of release, then the rest frame by frame.
  const double start = recovered(1.0 - (1.0 - envelope_) * std::pow(1.0 - release_, double(count - exact)));
  envelope_ = start;
  for (std::size_t i = 0; i < exact; ++i) push(recovered(envelope_ + (1.0 - envelope_) * release_));
}

}  // namespace engine
