#include "engine/listen/Onsets.h"

#include <algorithm>
#include <cmath>

namespace engine::listen {
namespace {

// Bins from about 60 Hz to 8 kHz of the short window at 44.1 kHz.
constexpr std::size_t kFirstBin = 1;
constexpr std::size_t kLastBin = 186;
// A bin counts only this far above the room's noise: the noise's own
// flicker is no rise.
constexpr float kOverFloorDb = 10;
constexpr double kLeastRise = 300;    // dB-bins: some twenty bins rising 15 dB
constexpr double kOverUsualRise = 3;  // times the median rise of the last second
constexpr int kLeastGapHops = 7;      // about 40 ms between onsets
constexpr int kLag = 2;

float dbOf(float magnitude) { return 20.0f * std::log10(std::max(magnitude, 1e-7f)); }

}  // namespace

Onsets::Onsets(double hopsPerSecond)
    : floor_(hopsPerSecond), hopsPerSecond_(static_cast<int>(std::lround(hopsPerSecond))) {}

double Onsets::threshold() const {
  if (rises_.size() < 8) return kLeastRise;
  std::vector<double> sorted(rises_.begin(), rises_.end());
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
  return std::max(kLeastRise, kOverUsualRise * sorted[sorted.size() / 2]);
}

bool Onsets::hop(std::span<const float> magnitudes) {
  floor_.update(magnitudes);
  const auto floor = floor_.bins();
  const std::size_t last = std::min(kLastBin, magnitudes.size() - 1);
  std::vector<float> levels(magnitudes.size(), 0.0f);
  for (std::size_t k = 0; k < magnitudes.size(); ++k) {
    levels[k] = std::max(dbOf(magnitudes[k]), dbOf(floor[k]) + kOverFloorDb);
  }
  double rise = 0;
  if (levelsDb_.size() >= kLag) {
    const auto& before = levelsDb_[levelsDb_.size() - kLag];
    for (std::size_t k = kFirstBin; k <= last; ++k) {
      const float was = std::max({before[k - 1], before[k], before[k + 1]});
      rise += std::max(0.0f, levels[k] - was);
    }
  }
  levelsDb_.push_back(std::move(levels));
  if (levelsDb_.size() > kLag + 1) levelsDb_.erase(levelsDb_.begin());

  const double limit = threshold();
  rises_.push_back(rise);
  if (rises_.size() > static_cast<std::size_t>(hopsPerSecond_)) rises_.erase(rises_.begin());
  ++sinceOnset_;
  const std::size_t n = rises_.size();
  if (n < 3) return false;
  const double peak = rises_[n - 2];
  const bool peaked = peak >= limit && peak >= rises_[n - 3] && peak > rises_[n - 1];
  if (!peaked || sinceOnset_ < kLeastGapHops) return false;
  sinceOnset_ = 0;
  onsetRise_ = peak;
  return true;
}

}  // namespace engine::listen
