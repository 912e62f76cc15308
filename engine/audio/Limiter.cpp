#include "engine/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
double fromDb(double db) { return std::pow(10.0, db / 20.0); }
// The share of the way to its target that a one-pole follower covers per
// frame, for the given time constant.
double step(double ms, int rate) { return 1.0 - std::exp(-1000.0 / (ms * rate)); }
// A gain this close to 1 has recovered: from there the mix passes untouched.
constexpr double kUnity = 1.0 - 1e-6;
}  // namespace

Limiter::Limiter(int rate)
    : threshold_(fromDb(kThresholdDb)),
      ceiling_(fromDb(kCeilingDb)),
      attack_(step(kAttackMs, rate)),
      release_(step(kReleaseMs, rate)) {}

float Limiter::bend(float sample) const {
  const double size = std::fabs(sample);
  if (size <= threshold_) return sample;
  // Slope 1 at the threshold, approaching the ceiling and never reaching it.
  const double room = ceiling_ - threshold_;
  const double bent = threshold_ + room * std::tanh((size - threshold_) / room);
  return static_cast<float>(std::copysign(std::min(bent, ceiling_ * 0.9999), sample));
}

void Limiter::process(float* frames, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    float& left = frames[2 * i];
    float& right = frames[2 * i + 1];
    const double peak = std::max(std::fabs(left), std::fabs(right));
    const double target = peak > threshold_ ? threshold_ / peak : 1.0;
    gain_ += (target - gain_) * (target < gain_ ? attack_ : release_);
    if (gain_ > kUnity) gain_ = 1.0;
    if (gain_ == 1.0 && peak <= threshold_) continue;
    left = bend(static_cast<float>(left * gain_));
    right = bend(static_cast<float>(right * gain_));
  }
}

void Limiter::idle(std::size_t count) {
  gain_ = 1.0 - (1.0 - gain_) * std::pow(1.0 - release_, static_cast<double>(count));
  if (gain_ > kUnity) gain_ = 1.0;
}

}  // namespace engine
