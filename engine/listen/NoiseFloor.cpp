#include "engine/listen/NoiseFloor.h"

#include <algorithm>
#include <cmath>

namespace engine::listen {
namespace {
// A bin reads no quieter than this (-140 dBFS): digital silence has a floor.
constexpr float kLeast = 1e-7f;
}  // namespace

NoiseFloor::NoiseFloor(double risePerSecond, double hopsPerSecond)
    : rise_(static_cast<float>(std::pow(10.0, risePerSecond / hopsPerSecond / 20))) {}

void NoiseFloor::update(std::span<const float> magnitudes) {
  if (floor_.size() != magnitudes.size()) {
    floor_.assign(magnitudes.begin(), magnitudes.end());
    for (float& bin : floor_) bin = std::max(bin, kLeast);
    return;
  }
  for (std::size_t k = 0; k < floor_.size(); ++k) {
    floor_[k] = std::max(kLeast, std::min(magnitudes[k], floor_[k] * rise_));
  }
}

}  // namespace engine::listen
