#include "engine/listen/NoiseFloor.h"

#include <algorithm>
#include <cmath>

namespace engine::listen {
namespace {

// A bin reads no quieter than this (-140 dBFS): digital silence has a floor.
constexpr float kLeast = 1e-7f;
// The last three seconds, in parts of a quarter of a second.
constexpr double kPartSeconds = 0.25;
constexpr std::size_t kParts = 12;
// Each bin is smoothed over some four hops, so that the least of it is near
// the noise's usual level rather than its deepest dip.
constexpr float kSmoothing = 0.25f;
constexpr double kSettleSeconds = 0.1;

}  // namespace

NoiseFloor::NoiseFloor(double hopsPerSecond)
    : hopsPerPart_(std::max(1, static_cast<int>(std::lround(hopsPerSecond * kPartSeconds)))),
      settleHops_(static_cast<int>(std::lround(hopsPerSecond * kSettleSeconds))) {}

void NoiseFloor::update(std::span<const float> magnitudes) {
  ++hopsHeard_;
  if (smoothed_.size() != magnitudes.size()) {
    smoothed_.assign(magnitudes.begin(), magnitudes.end());
    partLeast_ = smoothed_;
    parts_.clear();
    floor_.assign(magnitudes.size(), kLeast);
    hopsInPart_ = 0;
  }
  for (std::size_t k = 0; k < smoothed_.size(); ++k) {
    smoothed_[k] += kSmoothing * (magnitudes[k] - smoothed_[k]);
    partLeast_[k] = std::min(partLeast_[k], smoothed_[k]);
  }
  if (++hopsInPart_ < hopsPerPart_) {
    if (parts_.empty()) settle();  // the first part is all there is yet
    return;
  }
  hopsInPart_ = 0;
  parts_.push_back(partLeast_);
  if (parts_.size() > kParts) parts_.erase(parts_.begin());
  partLeast_ = smoothed_;
  settle();
}

void NoiseFloor::settle() {
  for (std::size_t k = 0; k < floor_.size(); ++k) {
    float least = partLeast_[k];
    for (const auto& part : parts_) least = std::min(least, part[k]);
    floor_[k] = std::max(kLeast, least);
  }
}

}  // namespace engine::listen
