#include "engine/listen/NoteSalience.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::listen {
namespace {

// The weights of a harmonic series (after Klapuri's): (f0 + a) / (m f0 + b).
constexpr double kWeightA = 52;
constexpr double kWeightB = 320;
constexpr int kMostHarmonics = 24;
constexpr double kLowestPeakHz = 35;
constexpr double kHighestPeakHz = 7000;
constexpr double kPeakRangeDb = 50;
constexpr std::size_t kMostPeaks = 48;
// How near a peak's smaller neighbour must be to the Hann lobe's, as a
// share of the peak, for the lobe to place it.
constexpr double kLobeFit = 0.1;
// A peak counts fully at its harmonic and less the further it lies, up to
// this far: a string's partials run a little sharp, and vibrato moves them.
constexpr double kHarmonicCents = 40;
// A peak within this of one before it is the same partial.
constexpr double kSamePeakCents = 30;
// A pitch is searched on a grid of this many cents, then refined.
constexpr double kCoarseCents = 25;
constexpr double kFineCents = 3;
// Odd harmonics holding less than this share: the octave above is what sounds.
constexpr double kOctaveUpShare = 0.1;

// A pitch a half or a third as high is the note when its own peaks (those
// of harmonics the higher pitch does not share) hold this share of what
// they share, and its series is not much weaker.
constexpr double kOwnShare = 0.12;
constexpr double kUnderShare = 0.5;

// The Hann window's response to a sine `d` bins from a bin's centre, 1 at 0.
double hannLobe(double d) {
  if (d < 1e-9) return 1;
  const double x = std::numbers::pi * d;
  return std::sin(x) / (x * (1 - d * d));
}

// The peak at bin k, a local maximum. Over the Hann window's main lobe,
// W(d) = sinc(d) / (1 - d^2), a steady sine d bins above k makes its larger
// neighbour (1 + d) / (2 - d) of it and its smaller (1 - d) / (2 + d):
// solved for d, exact where a log parabola is off by up to a sixtieth of a
// bin (7 cents at E2). Where the smaller one is not as the lobe has it (a
// note that started within the window, two partials close together) a log
// parabola places the peak better.
Peak peakAt(std::span<const float> bins, std::size_t k, double binHz) {
  const double below = bins[k - 1];
  const double at = bins[k];
  const double above = bins[k + 1];
  const bool up = above >= below;
  const double larger = (up ? above : below) / at;
  const double offset = std::clamp((2 * larger - 1) / (larger + 1), 0.0, 0.5);
  const double smaller = (up ? below : above) / at;
  const double magnitude = at / hannLobe(offset);
  if (std::fabs(smaller - (1 - offset) / (2 + offset)) < kLobeFit) {
    return {(static_cast<double>(k) + (up ? offset : -offset)) * binHz, magnitude};
  }
  const double a = std::log(std::max(below, 1e-12));
  const double b = std::log(at);
  const double c = std::log(std::max(above, 1e-12));
  const double curve = a - 2 * b + c;
  const double shift = curve < 0 ? std::clamp(0.5 * (a - c) / curve, -0.5, 0.5) : 0.0;
  return {(static_cast<double>(k) + shift) * binHz, magnitude};
}

double weight(double f0, int m) { return (f0 + kWeightA) / (m * f0 + kWeightB); }

template <typename Visit>
void eachMatch(std::span<const Peak> peaks, double hz, Visit visit) {
  for (const Peak& peak : peaks) {
    const int m = static_cast<int>(std::lround(peak.hz / hz));
    if (m < 1 || m > kMostHarmonics) continue;
    const double off = std::fabs(1200 * std::log2(peak.hz / (m * hz)));
    if (off >= kHarmonicCents) continue;
    visit(m, weight(hz, m) * peak.magnitude * (1 - off / kHarmonicCents));
  }
}

// Of the weighted peaks of `hz`'s series, those of harmonics that are no
// multiple of `k` against those that are.

PitchReading refine(std::span<const Peak> peaks, double midi, double halfCents) {
  PitchReading best{midi, salienceAt(peaks, hzOfMidi(midi))};
  for (double cents = -halfCents; cents <= halfCents; cents += kFineCents) {
    const double candidate = midi + cents / 100;
    const double salience = salienceAt(peaks, hzOfMidi(candidate));
    if (salience > best.salience) best = {candidate, salience};
  }
  return best;
}

}  // namespace

double midiOfHz(double hz) { return 69.0 + 12.0 * std::log2(hz / 440.0); }
double hzOfMidi(double midi) { return 440.0 * std::exp2((midi - 69.0) / 12.0); }

int PitchReading::note() const { return static_cast<int>(std::lround(midi)); }
double PitchReading::cents() const { return 100 * (midi - note()); }

std::vector<Peak> peaksOf(const Magnitudes& spectrum) {
  std::vector<Peak> peaks;
  const auto& bins = spectrum.bins;
  if (bins.size() < 3) return peaks;
  const auto first = std::max<std::size_t>(1, static_cast<std::size_t>(kLowestPeakHz / spectrum.binHz));
  const auto last = std::min(bins.size() - 2, static_cast<std::size_t>(kHighestPeakHz / spectrum.binHz));
  float loudest = 0;
  for (std::size_t k = first; k <= last; ++k) loudest = std::max(loudest, bins[k]);
  if (loudest <= 0) return peaks;
  const double least = loudest * std::pow(10.0, -kPeakRangeDb / 20);
  for (std::size_t k = first; k <= last; ++k) {
    if (bins[k] < least || bins[k] <= bins[k - 1] || bins[k] < bins[k + 1]) continue;
    peaks.push_back(peakAt(bins, k, spectrum.binHz));
  }
  // The strongest few are the notes' partials; the rest is noise, and cost.
  if (peaks.size() > kMostPeaks) {
    std::nth_element(peaks.begin(), peaks.begin() + kMostPeaks, peaks.end(),
                     [](const Peak& x, const Peak& y) { return x.magnitude > y.magnitude; });
    peaks.resize(kMostPeaks);
    std::sort(peaks.begin(), peaks.end(), [](const Peak& x, const Peak& y) { return x.hz < y.hz; });
  }
  return peaks;
}

std::vector<Peak> newPeaks(std::span<const Peak> now, std::span<const Peak> before, double margin) {
  std::vector<Peak> grown;
  auto old = before.begin();
  for (const Peak& peak : now) {
    while (old != before.end() && old->hz < peak.hz * std::exp2(-kSamePeakCents / 1200)) ++old;
    double was = 0;
    for (auto q = old; q != before.end() && q->hz <= peak.hz * std::exp2(kSamePeakCents / 1200); ++q) {
      was = std::max(was, q->magnitude);
    }
    if (peak.magnitude > margin * was) grown.push_back({peak.hz, peak.magnitude - margin * was});
  }
  return grown;
}

double salienceAt(std::span<const Peak> peaks, double hz) {
  double sum = 0;
  eachMatch(peaks, hz, [&sum](int, double weighted) { sum += weighted; });
  return sum;
}

double seriesLevel(const Magnitudes& spectrum, double hz) {
  double sum = 0;
  for (int m = 1; m <= kMostHarmonics && m * hz < kHighestPeakHz; ++m) {
    const auto k = static_cast<std::size_t>(std::lround(m * hz / spectrum.binHz));
    if (k >= spectrum.bins.size()) break;
    sum += weight(hz, m) * spectrum.bins[k];
  }
  return sum;
}

double ownShare(std::span<const Peak> peaks, double hz, int k) {
  double own = 0;
  double shared = 0;
  eachMatch(peaks, hz, [&](int m, double weighted) { (m % k ? own : shared) += weighted; });
  return shared > 0 ? own / shared : 0;
}

double oddShare(std::span<const Peak> peaks, double hz) {
  double odd = 0;
  double all = 0;
  eachMatch(peaks, hz, [&](int m, double weighted) {
    all += weighted * weighted;
    if (m % 2) odd += weighted * weighted;
  });
  return all > 0 ? odd / all : 0;
}

std::optional<PitchReading> strongestPitch(std::span<const Peak> peaks, int lowestMidi, int highestMidi) {
  if (peaks.empty()) return std::nullopt;
  std::optional<PitchReading> best;
  for (int note = lowestMidi; note <= highestMidi; ++note) {
    for (double cents = -2 * kCoarseCents; cents < 2 * kCoarseCents; cents += kCoarseCents) {
      const double midi = note + cents / 100;
      const double salience = salienceAt(peaks, hzOfMidi(midi));
      if (!best || salience > best->salience) best = PitchReading{midi, salience};
    }
  }
  if (!best || best->salience <= 0) return std::nullopt;
  PitchReading found = refine(peaks, best->midi, kCoarseCents);
  // A series with next to nothing in its odd harmonics is the octave above.
  while (found.midi + 12 <= highestMidi + 0.5 && oddShare(peaks, hzOfMidi(found.midi)) < kOctaveUpShare) {
    found = refine(peaks, found.midi + 12, kCoarseCents);
  }
  // The series of a half or a third of the pitch holds every peak of it; when
  // it also has peaks of its own between them, it is the note that sounds.
  for (bool lowered = true; lowered;) {
    lowered = false;
    for (int k : {2, 3}) {
      const double below = found.midi - 12 * std::log2(k);
      if (below < lowestMidi - 0.5) continue;
      const PitchReading under = refine(peaks, below, kCoarseCents);
      if (under.salience >= kUnderShare * found.salience && ownShare(peaks, hzOfMidi(under.midi), k) >= kOwnShare) {
        found = under;
        lowered = true;
        break;
      }
    }
  }
  return found;
}

PitchReading pitchNear(std::span<const Peak> peaks, int midi) { return refine(peaks, midi, 50); }

}  // namespace engine::listen
