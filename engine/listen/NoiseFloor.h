#pragma once
// The room's noise, bin by bin: the least of each bin's smoothed magnitude
// over the last few seconds, so that it settles on what sounds between the
// notes whatever the microphone's gain, and forgets a quiet start (digital
// silence before the room is heard, a gain turned up) within seconds.
#include <span>
#include <vector>

namespace engine::listen {

class NoiseFloor {
 public:
  // `hopsPerSecond`: the rate of update() calls.
  explicit NoiseFloor(double hopsPerSecond);

  void update(std::span<const float> magnitudes);
  [[nodiscard]] std::span<const float> bins() const { return floor_; }
  // Once the room has been heard for a tenth of a second.
  [[nodiscard]] bool settled() const { return hopsHeard_ >= settleHops_; }

 private:
  void settle();

  int hopsPerPart_;
  int hopsInPart_ = 0;
  int settleHops_;
  int hopsHeard_ = 0;
  std::vector<float> smoothed_;
  std::vector<float> partLeast_;           // the least of the current part
  std::vector<std::vector<float>> parts_;  // the least of each part before it, oldest first
  std::vector<float> floor_;
};

}  // namespace engine::listen
