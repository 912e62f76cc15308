#pragma once
// The fundamental of a note, measured from its audio with aubio's YIN
// pitch method: the median over a steady stretch after the attack of every
// analysis frame that is confidently periodic.
#include <optional>
#include <span>

namespace testsupport {

struct Pitch {
  double hz;
  double midi;        // 69 is a4 = 440 Hz; fractional
  double confidence;  // median over the frames read, 0 to 1

  // How far the pitch lies above (+) or below (-) `note`.
  double centsFrom(int note) const { return (midi - note) * 100.0; }
};

struct PitchStretch {
  double fromSeconds = 0.1;
  double toSeconds = 0.6;
};

struct PitchMeterSettings {
  // The lowest pitch the meter must read; the analysis window holds four of
  // its periods (8192 frames at 44100 Hz for the default, a little under a0),
  // which keeps the low b of a five-string bass steady.
  double lowestHz = 27.0;
  // A frame counts when YIN's confidence (1 - its normalised difference at
  // the period) reaches this.
  double minConfidence = 0.85;
  // YIN takes the shortest period whose difference dips under this: low, so
  // a strong second harmonic is not taken for the fundamental.
  double threshold = 0.15;
};

// Nothing when fewer than half of the frames in the stretch read a pitch
// with confidence (silence, noise) or the stretch lies outside the audio.
std::optional<Pitch> measurePitch(std::span<const float> mono, int sampleRate, PitchStretch stretch = {},
                                  PitchMeterSettings settings = {});

double midiOfHz(double hz);
double hzOfMidi(double midi);

}  // namespace testsupport
