// A window's magnitudes read a sine's amplitude at its frequency, whatever
// the window size, and nothing far from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/listen/Spectrum.h"

namespace engine::listen {
namespace {

std::vector<float> sine(double hz, double amplitude, int count) {
  std::vector<float> samples(static_cast<std::size_t>(count));
  for (int n = 0; n < count; ++n) {
    // The divisor 44100 has to match the rate each test hands to Spectrum, or the peak would land
    // in another bin.
    samples[static_cast<std::size_t>(n)] =
        static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * n / 44100));
  }
  return samples;
}

TEST(Spectrum, ReadsASinesAmplitudeAtItsBinAndLittleElsewhere) {
  for (int size : {1024, 2048, 4096}) {
    Spectrum spectrum(size, 44100);
    ASSERT_TRUE(spectrum.ready());
    const double binHz = spectrum.binHz();
    // Tying the frequency to the bin width keeps the peak at index 40 for each window size.
    const double hz = 40 * binHz;  // on a bin
    const auto samples = sine(hz, 0.5, 3 * size);
    const auto magnitudes = spectrum.of(samples);
    // Bins run from 0 Hz to half the rate, both ends included: 513 for a size of 1024. Stopping
    // here on a mismatch also protects the fixed indexes below.
    ASSERT_EQ(static_cast<int>(magnitudes.size()), size / 2 + 1);
    EXPECT_NEAR(magnitudes[40], 0.5, 0.01) << size;
    EXPECT_LT(magnitudes[60], 0.001) << size;
    EXPECT_EQ(std::max_element(magnitudes.begin(), magnitudes.end()) - magnitudes.begin(), 40);
  }
}

TEST(Spectrum, AShortStretchIsReadAsSilenceBeforeIt) {
  Spectrum spectrum(2048, 44100);
  const auto whole = sine(1000, 0.5, 2048);
  const std::vector<float> half(whole.begin() + 1024, whole.end());
  const auto magnitudes = spectrum.of(half);
  const auto peak = *std::max_element(magnitudes.begin(), magnitudes.end());
  // Half the window is silence, so about half of the 0.5 amplitude remains, near 0.25; the loose
  // bounds allow for 1000 Hz falling between bins.
  EXPECT_GT(peak, 0.1);
  EXPECT_LT(peak, 0.4);
  const auto none = spectrum.of({});
  // Even an empty input must yield bins, since the iterator is dereferenced.
  EXPECT_EQ(*std::max_element(none.begin(), none.end()), 0.0f);
}

}  // namespace
}  // namespace engine::listen
