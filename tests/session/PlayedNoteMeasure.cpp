/*
 * Measures whether and at what pitch a given note sounds in a recording. settledPitch levels the
 * note's stretch and leaves the pitch to the shared meter, while startsAt compares the power at
 * the note's partials before and after a moment. Both take their samples through stretch, which
 * cuts a request to what the recording holds.
 */
#include "PlayedNoteMeasure.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "support/ToneMeasure.h"

namespace listentest {

namespace {

// The power of `hz` in the stretch, under a Hann window.
double powerAt(std::span<const float> part, int rate, double hz) {
  // One Fourier term, not divided by the length, so only stretches of equal length compare fairly.
  double re = 0, im = 0;
  const double n = static_cast<double>(part.size());
  for (std::size_t i = 0; i < part.size(); ++i) {
    const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / n);
    const double phase = 2 * std::numbers::pi * hz * static_cast<double>(i) / rate;
    re += window * part[i] * std::cos(phase);
    im -= window * part[i] * std::sin(phase);
  }
  return re * re + im * im;
}

}  // namespace

std::span<const float> stretch(const std::vector<float>& samples, int rate, double from, double seconds) {
  const auto size = samples.size();
  const auto first = std::min(size, static_cast<std::size_t>(std::max(0.0, from) * rate));
  const auto count = std::min(size - first, static_cast<std::size_t>(std::max(0.0, seconds) * rate));
  return std::span<const float>(samples).subspan(first, count);
}

std::optional<testsupport::Pitch> settledPitch(const MonoSound& sound, double at, double until, int midi) {
  const auto part = stretch(sound.samples, sound.rate, at, until - at + 0.01);
  std::vector<float> levelled(part.begin(), part.end());
  const double most = testsupport::peak(levelled);
  // Silence has no peak to scale by, and dividing by it would fail.
  if (most <= 0) return std::nullopt;
  for (float& s : levelled) s = static_cast<float>(s * 0.5 / most);
  return testsupport::measurePitch(levelled, sound.rate, {.fromSeconds = 0.12, .toSeconds = until - at},
                                   {.lowestHz = testsupport::hzOfMidi(midi) * 0.7});
}

double partialRiseDb(const MonoSound& sound, double at, double hz) {
  // Sixteen periods, within limits: 41.2 Hz gives 0.39 s, while 110 Hz would give 0.145 s and is
  // raised to 0.25.
  const double span = std::clamp(16 / hz, 0.25, 0.45);
  const auto before = stretch(sound.samples, sound.rate, at - span - 0.005, span);
  const auto after = stretch(sound.samples, sound.rate, at + 0.03, span);
  // The tiny start values keep silence from dividing by zero; silence on both sides gives 0 dB.
  double then = 1e-20, now = 1e-20;
  for (int partial = 1; partial <= 6; ++partial) {
    then += powerAt(before, sound.rate, partial * hz);
    now += powerAt(after, sound.rate, partial * hz);
  }
  return 10 * std::log10(now / then);
}

bool startsAt(const MonoSound& sound, double at, double hz) {
  const double rise = partialRiseDb(sound, at, hz);
  const double neighbours =
      std::max(partialRiseDb(sound, at, hz * std::exp2(-1.0 / 12)), partialRiseDb(sound, at, hz * std::exp2(1.0 / 12)));
  // A noise or another note can lift the semitones beside this one too, so a smaller rise counts
  // only when it stands out from both.
  return rise >= kRiseDb || (rise > 0 && rise - neighbours >= kRiseDb / 2);
}

}  // namespace listentest
