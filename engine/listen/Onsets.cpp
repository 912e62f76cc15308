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
constexpr double kOverFloorEnergy = 10;  // the same, for the energy of the band
constexpr double kLeastRise = 300;       // dB-bins: some twenty bins rising 15 dB
constexpr double kOverUsualRise = 3;     // times the median rise of the last second
constexpr int kLeastGapHops = 7;         // about 40 ms between onsets
constexpr int kLag = 2;
// A note with few partials (a round bass) rises at few bins, but its
// energy jumps: this far over the most the window held a little before.
constexpr double kEnergyRiseDb = 5;
constexpr std::size_t kEnergyHops = 9;     // kept: now and the eight before
constexpr std::size_t kEnergyGapHops = 3;  // the ones before compared are these and older
constexpr int kEnergyWaitHops = 3;
// Only a jump near the loudest of the last moments: a fading tail flickers.
constexpr double kUnderLoudestDb = 25;
constexpr double kLoudestFallDb = 20;  // a second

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

bool Onsets::energyJumped() const {
  if (energiesDb_.size() < kEnergyHops) return false;
  const double before = *std::max_element(energiesDb_.begin(), energiesDb_.end() - kEnergyGapHops);
  return energiesDb_.back() >= before + kEnergyRiseDb;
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
  double energy = 0;
  for (std::size_t k = kFirstBin; k <= last; ++k) energy += static_cast<double>(magnitudes[k]) * magnitudes[k];
  double floorEnergy = 0;
  for (std::size_t k = kFirstBin; k <= last; ++k) floorEnergy += static_cast<double>(floor[k]) * floor[k];
  const double energyDb = 10 * std::log10(std::max(energy, floorEnergy * kOverFloorEnergy) + 1e-14);
  energiesDb_.push_back(energyDb);
  if (energiesDb_.size() > kEnergyHops) energiesDb_.erase(energiesDb_.begin());
  loudestDb_ = std::max(energyDb, loudestDb_ - kLoudestFallDb / hopsPerSecond_);
  const bool energyRose = energyJumped();
  if (energyRose && !energyRoseBefore_ && energyDb >= loudestDb_ - kUnderLoudestDb) {
    energyWait_ = kEnergyWaitHops;
  }
  energyRoseBefore_ = energyRose;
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
  // A jump in energy is an onset only where the rise at the bins saw none
  // by a few hops on.
  bool energyOnset = false;
  if (energyWait_ > 0 && !peaked) energyOnset = --energyWait_ == 0;
  if ((!peaked && !energyOnset) || sinceOnset_ < kLeastGapHops) return false;
  onsetHopsAgo_ = peaked ? 1 : kEnergyWaitHops;
  energyWait_ = 0;
  sinceOnset_ = 0;
  onsetRise_ = peak;
  return true;
}

}  // namespace engine::listen
