#pragma once

#include <array>
#include <cstddef>

namespace engine {

// Keeps the mix under its ceiling without clipping it, by a gain that looks
// ahead: each frame is seen kLookahead frames before it goes out. The gain
// each frame would need (ceiling / its peak) is held as the lowest over the
// frames ahead, lets go along a release curve, and is averaged over the
// look-ahead, so it falls in a smooth ramp that is low enough by the time
// the loudest frame arrives (the attack) and rises slowly after it. A mix
// that stays under the ceiling passes untouched.
class Limiter {
 public:
  static constexpr double kCeilingDb = -1.0;
  static constexpr std::size_t kLookahead = 66;  // 1.5 ms at 44100: the attack
  static constexpr double kReleaseMs = 80.0;

  explicit Limiter(int rate);

  // The gain for the first of `window`'s frames (interleaved stereo), which
  // holds it and the kLookahead frames that follow it.
  float next(const float* window);
  // The frames ahead have changed (a voice joined inside the look-ahead):
  // the gain drops at once as far as they need, rather than ride at the
  // ceiling until the ramp catches up.
  void rethink(const float* window);
  // True when the gain is 1 and holds nothing back: then frames that stay
  // under the ceiling pass as they are, and next() would change nothing.
  [[nodiscard]] bool atRest() const { return envelope_ == 1.0 && heldBack_ == 0; }
  // True when none of `count` interleaved frames is over the ceiling.
  [[nodiscard]] bool under(const float* frames, std::size_t count) const;
  // As if `count` frames of silence had gone out.
  void idle(std::size_t count);

 private:
  void push(double envelope);
  // The lowest gain the look-ahead frames need.
  [[nodiscard]] double needed(const float* window) const;

  double ceiling_;
  double release_;
  double envelope_ = 1.0;
  std::array<double, kLookahead + 1> history_;  // the envelope's last values
  std::size_t newest_ = 0;
  std::size_t heldBack_ = 0;  // values in the history under 1
};

}  // namespace engine
