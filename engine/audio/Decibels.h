#pragma once
// Levels in dB below full scale, as the mixer, the microphone and the note
// detector measure them: from the mean square of the samples, with digital
// silence (and anything under it) at kSilenceDbfs.
#include <algorithm>
#include <cmath>
#include <span>

namespace engine {

inline constexpr double kSilenceDbfs = -120;

inline double dbfsOfMeanSquare(double meanSquare) {
  return meanSquare > 1e-12 ? std::max(kSilenceDbfs, 10 * std::log10(meanSquare)) : kSilenceDbfs;
}

inline double dbfsOf(std::span<const float> samples) {
  if (samples.empty()) return kSilenceDbfs;
  double squares = 0;
  for (const float s : samples) squares += static_cast<double>(s) * s;
  return dbfsOfMeanSquare(squares / static_cast<double>(samples.size()));
}

}  // namespace engine
