#pragma once

#include <cstddef>

namespace engine {

// Keeps the mix under its ceiling without clipping it. A gain follows the
// peak of each frame down quickly (attack) and back up slowly (release), so
// that the mix settles at the threshold; what gets past the gain while it
// is still falling is bent smoothly towards the ceiling, which no sample
// reaches. Below the threshold the mix passes untouched.
class Limiter {
 public:
  static constexpr double kThresholdDb = -3.0;
  static constexpr double kCeilingDb = -1.0;
  static constexpr double kAttackMs = 1.0;
  static constexpr double kReleaseMs = 100.0;

  explicit Limiter(int rate);

  // Limits interleaved stereo frames in place.
  void process(float* frames, std::size_t count);
  // As if `count` frames of silence had passed.
  void idle(std::size_t count);

  [[nodiscard]] double gain() const { return gain_; }

 private:
  [[nodiscard]] float bend(float sample) const;

  double threshold_;
  double ceiling_;
  double attack_;
  double release_;
  double gain_ = 1.0;
};

}  // namespace engine
