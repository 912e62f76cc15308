#include "engine/listen/EchoSearch.h"

#include <algorithm>
#include <cmath>

namespace engine::listen {

namespace {

// How far past the longest delay the response is kept, to see the room's tail.
constexpr double kTailSeenMs = 200;
constexpr int kNegativeLags = 4096;
// The stretches are averaged over about this long, so a change of the path
// (another device, another room) is followed within a few seconds.
constexpr double kMemorySeconds = 3.0;
// An echo is heard once its peak stands this far over the noise of the
// negative lags, and lost when it falls under the lower figure. Noise alone
// peaks about 13 dB over its mean across the lags searched.
constexpr double kHeardDb = 18;
constexpr double kLostDb = 14;
// Quieter than this the reference or the microphone holds nothing to find.
constexpr double kSilentMeanSquare = 1e-9;
// Bins where the reference has little power are weighed down to this share
// of its mean power, so the noise there does not swamp the response.
constexpr double kRegularisation = 1e-2;
constexpr double kTailBinMs = 5;
constexpr double kTailStartMs = 3;
// The tail ends where its power stays under the noise's for this many bins.
constexpr int kTailGapBins = 3;
constexpr double kLongestTailMs = 2000;

}  // namespace

EchoSearch::EchoSearch(double sampleRate)
    : rate_(sampleRate),
      before_(static_cast<int>(std::lround((kSearchMs + kTailSeenMs) * sampleRate / 1000))),
      after_(kNegativeLags),
      stretch_(kSize - before_ - after_),
      microphone_(kSize),
      reference_(kSize),
      cross_(static_cast<std::size_t>(kSize / 2 + 1)),
      power_(static_cast<std::size_t>(kSize / 2 + 1)),
      response_(static_cast<std::size_t>(before_ + after_ + 1)) {}

void EchoSearch::add(std::span<const float> microphone, std::span<const float> reference) {
  if (!microphone_.ready() || !reference_.ready()) return;
  const std::span<float> mic = microphone_.samples();
  const std::size_t micCount = std::min(microphone.size(), static_cast<std::size_t>(stretch_));
  std::copy_n(microphone.begin(), micCount, mic.begin());
  std::fill(mic.begin() + static_cast<std::ptrdiff_t>(micCount), mic.end(), 0.0f);
  const std::span<float> ref = reference_.samples();
  const std::size_t refCount = std::min(reference.size(), ref.size());
  std::copy_n(reference.begin(), refCount, ref.begin());
  std::fill(ref.begin() + static_cast<std::ptrdiff_t>(refCount), ref.end(), 0.0f);

  double micSquares = 0;
  for (std::size_t i = 0; i < micCount; ++i) micSquares += static_cast<double>(mic[i]) * mic[i];
  double refSquares = 0;
  for (std::size_t i = 0; i < refCount; ++i) refSquares += static_cast<double>(ref[i]) * ref[i];

  microphone_.forward();
  reference_.forward();
  const double keep = std::exp(-stretch_ / (kMemorySeconds * rate_));
  const std::span<const std::complex<float>> m = microphone_.spectrum();
  const std::span<const std::complex<float>> r = reference_.spectrum();
  for (std::size_t k = 0; k < cross_.size(); ++k) {
    const std::complex<double> mk(m[k]);
    const std::complex<double> rk(r[k]);
    cross_[k] = keep * cross_[k] + std::conj(mk) * rk;
    power_[k] = keep * power_[k] + std::norm(rk);
  }
  micEnergy_ = keep * micEnergy_ + micSquares / static_cast<double>(std::max<std::size_t>(1, micCount));
  refEnergy_ = keep * refEnergy_ + refSquares / static_cast<double>(std::max<std::size_t>(1, refCount));
  ++stretches_;
  find();
}

void EchoSearch::find() {
  const double weight = (1 - std::exp(-stretch_ / (kMemorySeconds * rate_)));
  if (stretches_ < 2 || micEnergy_ * weight < kSilentMeanSquare || refEnergy_ * weight < kSilentMeanSquare) {
    path_.reset();
    return;
  }
  double meanPower = 0;
  for (const double p : power_) meanPower += p;
  meanPower /= static_cast<double>(power_.size());
  const double floorPower = kRegularisation * meanPower;
  const std::span<std::complex<float>> whitened = reference_.spectrum();
  for (std::size_t k = 0; k < cross_.size(); ++k) {
    whitened[k] = std::complex<float>(cross_[k] / (power_[k] + floorPower));
  }
  reference_.inverse();
  // The transform gives, at index i, the microphone against the reference
  // i frames after the stretch's start: a lag of before_ - i.
  const std::span<const float> byIndex = reference_.samples();
  for (int lag = -after_; lag <= before_; ++lag) {
    response_[static_cast<std::size_t>(lag + after_)] = byIndex[static_cast<std::size_t>(before_ - lag)];
  }
  const auto at = [this](int lag) { return static_cast<double>(response_[static_cast<std::size_t>(lag + after_)]); };

  double floor = 0;
  int counted = 0;
  for (int lag = -after_; lag <= -after_ / 4; ++lag, ++counted) floor += at(lag) * at(lag);
  floor /= counted;
  const int searched = static_cast<int>(std::lround(kSearchMs * rate_ / 1000));
  int peak = 0;
  for (int lag = 1; lag <= searched; ++lag) {
    if (std::abs(at(lag)) > std::abs(at(peak))) peak = lag;
  }
  const double peakPower = at(peak) * at(peak);
  if (floor <= 0 || peakPower <= 0) {
    path_.reset();
    return;
  }
  const double clearDb = 10 * std::log10(peakPower / floor);
  if (clearDb < (path_ ? kLostDb : kHeardDb)) {
    path_.reset();
    return;
  }
  // Between frames: the vertex of the parabola through the peak's neighbours.
  double delay = peak;
  if (peak > 0 && peak < searched) {
    const double left = std::abs(at(peak - 1));
    const double middle = std::abs(at(peak));
    const double right = std::abs(at(peak + 1));
    const double bend = left - 2 * middle + right;
    if (bend < 0) delay += 0.5 * (left - right) / bend;
  }
  path_ = EchoPath{delay, clearDb, tailMsAfter(peak, floor)};
}

double EchoSearch::tailMsAfter(int peak, double floor) const {
  // The response's power in short bins after the peak, less the noise's:
  // from the loudest of them (the room's first reflections may come some
  // milliseconds after the direct sound) for as long as it stands over the
  // noise, its slope in dB is the room's decay.
  const int bin = std::max(1, static_cast<int>(std::lround(kTailBinMs * rate_ / 1000)));
  const int start = peak + static_cast<int>(std::lround(kTailStartMs * rate_ / 1000));
  std::vector<double> excess;
  for (int from = start; from + bin <= before_; from += bin) {
    double power = 0;
    for (int lag = from; lag < from + bin; ++lag) {
      const double value = response_[static_cast<std::size_t>(lag + after_)];
      power += value * value;
    }
    excess.push_back(power / bin - floor);
  }
  const auto loudest = std::max_element(excess.begin(), excess.end());
  if (loudest == excess.end() || *loudest < floor) return 0;
  double sumT = 0, sumL = 0, sumTT = 0, sumTL = 0;
  int points = 0;
  int under = 0;
  for (auto at = loudest; at != excess.end() && under < kTailGapBins; ++at) {
    if (*at < floor) {
      ++under;
      continue;
    }
    under = 0;
    const double t = kTailBinMs * static_cast<double>(at - excess.begin());
    const double level = 10 * std::log10(*at);
    sumT += t;
    sumL += level;
    sumTT += t * t;
    sumTL += t * level;
    ++points;
  }
  if (points < 3) return 0;
  const double slope = (points * sumTL - sumT * sumL) / (points * sumTT - sumT * sumT);  // dB per ms
  if (slope >= 0) return kLongestTailMs;
  return std::min(kLongestTailMs, -60 / slope);
}

}  // namespace engine::listen
