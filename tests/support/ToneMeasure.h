#pragma once
// Measures on recorded audio: levels, the largest step between neighbouring
// samples, and the frequency of a steady tone from its zero crossings.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>

namespace testsupport {

inline double rms(std::span<const float> samples) {
  double sum = 0;
  for (float s : samples) sum += static_cast<double>(s) * s;
  return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

inline double toDb(double level) { return level <= 0 ? -200.0 : 20.0 * std::log10(level); }

inline double rmsDb(std::span<const float> samples) { return toDb(rms(samples)); }

inline double peak(std::span<const float> samples) {
  double most = 0;
  for (float s : samples) most = std::max(most, static_cast<double>(std::fabs(s)));
  return most;
}

inline double largestStep(std::span<const float> samples) {
  double most = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    most = std::max(most, static_cast<double>(std::fabs(samples[i] - samples[i - 1])));
  }
  return most;
}

// From the first to the last upward zero crossing, each placed between its
// two samples by linear interpolation.
inline double zeroCrossingFrequency(std::span<const float> samples, int rate) {
  double first = -1, last = -1;
  int crossings = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) {
      const double at = static_cast<double>(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  }
  return crossings < 2 ? 0.0 : (crossings - 1) * rate / (last - first);
}

}  // namespace testsupport
