#include "engine/listen/EchoBands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine::listen {

namespace {

// Third octaves, and wider at the ends where there are few bins or little sound.
constexpr std::array kEdgesHz{0.0,    100.0,  160.0,  200.0,  250.0,   315.0,   400.0,   500.0,
                              630.0,  800.0,  1000.0, 1250.0, 1600.0,  2000.0,  2500.0,  3150.0,
                              4000.0, 5000.0, 6300.0, 8000.0, 10000.0, 12500.0, 16000.0, 1e9};
constexpr std::size_t kBands = kEdgesHz.size() - 1;
constexpr double kMemorySeconds = 6.0;
// Windows whose reference is quieter than this tell nothing of the echo.
constexpr double kPlayingMeanSquare = 1e-8;
// About a second of windows with the reference playing.
constexpr double kReadyWindows = 20;
// A band's reference power under this share of the loudest band's has not
// played enough there to be measured.
constexpr double kPlayedShare = 1e-6;
constexpr int kWindowsPerUpdate = 4;
// The share of a band's weight, at each end, left out of its mean.
constexpr double kTrim = 0.25;
// How far a band's gain is taken to stray from the overall gain, as a share of it.
constexpr double kBandSpread = 0.5;

std::size_t bandOf(double hz) {
  const auto above = std::upper_bound(kEdgesHz.begin(), kEdgesHz.end(), hz);
  return std::min<std::size_t>(kBands - 1,
                               static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, above - kEdgesHz.begin())) - 1);
}

}  // namespace

EchoBands::EchoBands(double sampleRate)
    : rate_(sampleRate),
      microphone_(kWindow),
      reference_(kWindow),
      window_(static_cast<std::size_t>(kWindow)),
      cross_(static_cast<std::size_t>(kWindow / 2 + 1)),
      power_(static_cast<std::size_t>(kWindow / 2 + 1)),
      heard_(static_cast<std::size_t>(kWindow / 2 + 1)),
      bandOf_(static_cast<std::size_t>(kWindow / 2 + 1)),
      gains_(kBands, 0.0),
      played_(kBands, false) {
  for (std::size_t k = 0; k < bandOf_.size(); ++k) bandOf_[k] = bandOf(static_cast<double>(k) * rate_ / kWindow);
  for (int n = 0; n < kWindow; ++n) {
    window_[static_cast<std::size_t>(n)] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / kWindow));
  }
}

void EchoBands::reset() {
  std::fill(cross_.begin(), cross_.end(), std::complex<double>{});
  std::fill(power_.begin(), power_.end(), 0.0);
  std::fill(heard_.begin(), heard_.end(), 0.0);
  std::fill(gains_.begin(), gains_.end(), 0.0);
  std::fill(played_.begin(), played_.end(), false);
  overall_ = 0;
  heardWindows_ = 0;
  windows_ = 0;
  sinceGains_ = 0;
  ++version_;
}

void EchoBands::add(std::span<const float> microphone, std::span<const float> reference) {
  if (!microphone_.ready() || !reference_.ready()) return;
  const std::span<float> mic = microphone_.samples();
  const std::span<float> ref = reference_.samples();
  double squares = 0;
  for (std::size_t n = 0; n < window_.size(); ++n) {
    const float heard = n < microphone.size() ? microphone[n] : 0.0f;
    const float played = n < reference.size() ? reference[n] : 0.0f;
    mic[n] = heard * window_[n];
    ref[n] = played * window_[n];
    squares += static_cast<double>(played) * played;
  }
  microphone_.forward();
  reference_.forward();
  const double keep = std::exp(-kHop / (kMemorySeconds * rate_));
  const std::span<const std::complex<float>> m = microphone_.spectrum();
  const std::span<const std::complex<float>> r = reference_.spectrum();
  for (std::size_t k = 0; k < cross_.size(); ++k) {
    const std::complex<double> rk(r[k]);
    cross_[k] = keep * cross_[k] + std::conj(rk) * std::complex<double>(m[k]);
    power_[k] = keep * power_[k] + std::norm(rk);
    heard_[k] = keep * heard_[k] + std::norm(m[k]);
  }
  windows_ = keep * windows_ + 1;
  const bool wasReady = ready();
  heardWindows_ = keep * heardWindows_ + (squares / kWindow > kPlayingMeanSquare ? 1 : 0);
  // The gains move slowly: they are worked out again every few windows.
  if (++sinceGains_ >= kWindowsPerUpdate || (ready() && !wasReady)) {
    updateGains();
    sinceGains_ = 0;
  }
}

void EchoBands::updateGains() {
  // Each bin's |H1| counts by the inverse of its variance: the reference's
  // power over the power per window that the reference does not explain.
  // A band takes the weighted median of its bins, so that a few bins where
  // the player held the reference's own pitch (and so followed it for a
  // while) do not pull it up.
  std::array<double, kBands> weights{};
  std::array<double, kBands> bandPower{};
  double allWeighed = 0;
  double allWeights = 0;
  binGains_.clear();
  for (std::size_t k = 1; k < cross_.size(); ++k) {
    if (power_[k] <= 0) continue;
    const double gain = std::abs(cross_[k]) / power_[k];
    const double unexplained = std::max(heard_[k] - std::norm(cross_[k]) / power_[k], 1e-6 * heard_[k]) / windows_;
    const double weight = power_[k] / std::max(unexplained, 1e-30);
    const std::size_t band = bandOf_[k];
    binGains_.push_back({band, gain, weight});
    weights[band] += weight;
    bandPower[band] += power_[k];
    allWeighed += weight * gain;
    allWeights += weight;
  }
  overall_ = allWeights > 0 ? allWeighed / allWeights : 0;
  std::sort(binGains_.begin(), binGains_.end(),
            [](const BinGain& a, const BinGain& b) { return a.band != b.band ? a.band < b.band : a.gain < b.gain; });
  // A band's own measure against the overall gain taken as known to within
  // kBandSpread of itself: a band measured well keeps its own.
  const double prior = overall_ > 0 ? 1 / (kBandSpread * overall_ * kBandSpread * overall_) : 0;
  const double loudest = *std::max_element(bandPower.begin(), bandPower.end());
  auto bin = binGains_.begin();
  for (std::size_t b = 0; b < kBands; ++b) {
    // The weighted mean of the middle half of the band's bins, by weight.
    double below = 0;
    double middleWeighed = 0;
    double middleWeights = 0;
    for (; bin != binGains_.end() && bin->band == b; ++bin) {
      const double from = std::max(below, kTrim * weights[b]);
      const double to = std::min(below + bin->weight, (1 - kTrim) * weights[b]);
      if (to > from) {
        middleWeighed += (to - from) * bin->gain;
        middleWeights += to - from;
      }
      below += bin->weight;
    }
    const double middle = middleWeights > 0 ? middleWeighed / middleWeights : overall_;
    played_[b] = loudest > 0 && bandPower[b] > kPlayedShare * loudest && weights[b] > 0;
    gains_[b] = played_[b] ? (weights[b] * middle + prior * overall_) / (weights[b] + prior) : overall_;
  }
  ++version_;
}

bool EchoBands::ready() const {
  // The decayed count that kReadyWindows windows in a row reach.
  const double keep = std::exp(-kHop / (kMemorySeconds * rate_));
  return heardWindows_ >= (1 - std::pow(keep, kReadyWindows)) / (1 - keep) - 1e-9;
}

double EchoBands::gainAt(double hz) const { return gains_[bandOf(hz)]; }

std::vector<EchoBand> EchoBands::bands() const {
  std::vector<EchoBand> bands;
  for (std::size_t b = 0; b < kBands; ++b) {
    if (!played_[b]) continue;
    const double high = std::min(kEdgesHz[b + 1], rate_ / 2);
    bands.push_back({kEdgesHz[b], high, gains_[b] > 0 ? 20 * std::log10(gains_[b]) : -120});
  }
  return bands;
}

}  // namespace engine::listen
