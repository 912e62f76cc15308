#pragma once
// How strongly a spectrum holds the harmonic series of a pitch, read from
// its peaks: each peak near a harmonic counts, weighted so that lower
// harmonics count more and lower pitches (which share every harmonic of
// their octave above) less. The space between the peaks counts for
// nothing, so that noise and a room's blur do not add up under a low pitch.
#include <optional>
#include <span>
#include <vector>

namespace engine::listen {

struct Magnitudes {
  std::span<const float> bins;
  double binHz;
};

struct Peak {
  double hz;         // interpolated between the bins
  double magnitude;  // interpolated too
};

double midiOfHz(double hz);
double hzOfMidi(double midi);

// The spectrum's peaks from 35 Hz to 7 kHz, down to 50 dB under the
// strongest and the 48 strongest at most, lowest first.
std::vector<Peak> peaksOf(const Magnitudes& spectrum);

// The peaks of `now` that were not there `before`: a peak counts for what it
// has grown over the one within a few cents of it before, taken
// `margin` times.
std::vector<Peak> newPeaks(std::span<const Peak> now, std::span<const Peak> before, double margin);

// The weighted sum of the peaks at `hz`'s harmonics.
double salienceAt(std::span<const Peak> peaks, double hz);

// The weighted sum of the spectrum's bins at `hz`'s harmonics, as
// salienceAt would count a peak at each: for a noise floor, how strong a
// series of its level would be.
double seriesLevel(const Magnitudes& spectrum, double hz);

// The share of a series' weighted energy in its odd harmonics, 0 to 1: some
// half for a plucked string's own pitch, near 0 when the peaks are those of
// the octave above it.
double oddShare(std::span<const Peak> peaks, double hz);

// Of the weighted peaks of `hz`'s series, those of harmonics that are no
// multiple of `k` against those that are: what a pitch k times as high
// would not explain.
double ownShare(std::span<const Peak> peaks, double hz, int k);

struct PitchReading {
  double midi;      // fractional: 64.25 is e4 a quarter of a semitone sharp
  double salience;  // salienceAt the pitch
  [[nodiscard]] int note() const;
  [[nodiscard]] double cents() const;  // from note()
};

// The pitch whose series the peaks hold most strongly among the notes from
// `lowestMidi` to `highestMidi`, to within a few cents; none without peaks.
std::optional<PitchReading> strongestPitch(std::span<const Peak> peaks, int lowestMidi, int highestMidi);

// The strongest reading within half a semitone of `midi`.
PitchReading pitchNear(std::span<const Peak> peaks, int midi);

}  // namespace engine::listen
