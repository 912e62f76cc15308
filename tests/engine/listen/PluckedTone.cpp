/*
 * Synthesises test tracks by adding decaying sine partials for each pluck and then optional white
 * noise, and measures the level of a track. Plucks are summed into the same samples, so notes that
 * overlap ring together.
 */
#include "PluckedTone.h"

#include <cmath>
#include <numbers>
#include <random>

namespace listentest {

std::vector<float> pluckedTrack(const std::vector<Pluck>& plucks, double lengthMs, double noiseDb) {
  std::vector<float> track(static_cast<std::size_t>(lengthMs * kRate / 1000));
  for (const Pluck& pluck : plucks) {
    // A pluck that starts past the end of the track adds nothing, since the sample loop never
    // runs.
    const auto start = static_cast<std::size_t>(pluck.atMs * kRate / 1000);
    for (int harmonic = 1; harmonic <= 12; ++harmonic) {
      const double hz = pluck.hz * harmonic;
      // Partials stop at 17640 Hz, below the 22050 Hz where they would alias.
      if (hz > kRate / 2.5) break;
      // A plucked string: partials fall off with their number and higher
      // ones die sooner.
      double gain = 1.0 / harmonic;
      if (harmonic == 1) gain *= pluck.fundamental;
      const double decayPerSecond = 2.0 + 1.5 * harmonic;
      for (std::size_t i = start; i < track.size(); ++i) {
        const double t = static_cast<double>(i - start) / kRate;
        // A linear rise over 2 ms, about 88 samples, avoids a click at the start.
        const double attack = std::min(1.0, t / 0.002);
        track[i] += static_cast<float>(pluck.amplitude * 0.5 * gain * attack * std::exp(-decayPerSecond * t) *
                                       std::sin(2 * std::numbers::pi * hz * t));
      }
    }
  }
  // The fixed seed gives the same noise on each run.
  if (std::isfinite(noiseDb)) addWhiteNoise(track, noiseDb, 7);
  return track;
}

void addWhiteNoise(std::vector<float>& track, double db, unsigned seed) {
  std::mt19937 random(seed);
  // The standard deviation of zero-mean noise is its RMS level, so -40 dB becomes 0.01.
  std::normal_distribution<float> noise(0.0f, static_cast<float>(std::pow(10.0, db / 20)));
  for (float& sample : track) sample += noise(random);
}

// Takes 10 * log10 of the mean square, which equals 20 * log10 of the RMS. A silent track gives
// minus infinity and an empty one NaN.
double rmsDb(const std::vector<float>& track) {
  double sum = 0;
  for (float sample : track) sum += static_cast<double>(sample) * sample;
  return 10 * std::log10(sum / static_cast<double>(track.size()));
}

}  // namespace listentest
