#pragma once
// The room's noise, bin by bin: each bin follows a quieter reading at once
// and a louder one slowly, so that it settles on what sounds between the
// notes, whatever the microphone's gain.
#include <span>
#include <vector>

namespace engine::listen {

class NoiseFloor {
 public:
  // `risePerSecond` in dB; `hopsPerSecond` the rate of update() calls.
  NoiseFloor(double risePerSecond, double hopsPerSecond);

  void update(std::span<const float> magnitudes);
  [[nodiscard]] std::span<const float> bins() const { return floor_; }
  [[nodiscard]] bool known() const { return !floor_.empty(); }

 private:
  float rise_;
  std::vector<float> floor_;
};

}  // namespace engine::listen
