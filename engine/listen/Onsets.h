#pragma once
// Where a note starts: the rise of a short window's spectrum over the one
// two hops before it, in dB above the room's noise and summed over the
// bins, with a little room either side of each bin so that a string's
// vibrato is no rise. A pluck, a strum or a hammered note rises at many
// bins at once; a ringing string only falls. A note of few partials that
// rises at too few bins is known by the jump in the band's energy.
#include <optional>
#include <span>
#include <vector>

#include "engine/listen/NoiseFloor.h"

namespace engine::listen {

class Onsets {
 public:
  static constexpr int kWindow = 1024;

  explicit Onsets(double hopsPerSecond);

  // One hop's short-window magnitudes; true when an onset peaked in the
  // hop before this one (the rise is known to peak once it falls).
  bool hop(std::span<const float> magnitudes);
  // The last hop's rise, in dB-bins, and the peak rise of the last onset.
  [[nodiscard]] double rise() const { return rises_.empty() ? 0 : rises_.back(); }
  [[nodiscard]] double onsetRise() const { return onsetRise_; }
  // Where the last onset was: the end of the hop this many before the one
  // that reported it.
  [[nodiscard]] int onsetHopsAgo() const { return onsetHopsAgo_; }

 private:
  [[nodiscard]] double threshold() const;
  [[nodiscard]] bool energyJumped() const;

  NoiseFloor floor_;
  std::vector<std::vector<float>> levelsDb_;  // the last three hops, oldest first
  std::vector<double> energiesDb_;            // the band's, the last few hops
  bool energyRoseBefore_ = false;
  int energyWait_ = 0;  // hops left to wait for the bins' rise after a jump
  double loudestDb_ = -140;
  int onsetHopsAgo_ = 1;
  std::vector<double> rises_;  // the last second's rises
  int sinceOnset_ = 1000;
  double onsetRise_ = 0;
  int hopsPerSecond_;
};

}  // namespace engine::listen
