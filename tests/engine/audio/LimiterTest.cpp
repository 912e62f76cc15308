// The mix never clips: loud sums are held under the ceiling, quiet ones pass.
#include <gtest/gtest.h>

#include <cmath>
#include <span>

#include "MixHarness.h"
#include "engine/audio/Limiter.h"
#include "support/ToneMeasure.h"

namespace engine {
namespace {

using testfiles::sine;

// Up to half a step of 16 bits over, from rounding the recording.
const double kCeiling = std::pow(10.0, Limiter::kCeilingDb / 20) + 0.5 / 32767;

// Flat tops are what clipping leaves: runs of equal samples at a high level.
std::size_t longestFlatTop(const std::vector<float>& samples, double level) {
  std::size_t longest = 0, run = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    // Counts equal neighbours, not samples: three equal samples in a row give 2. A limit of 1
    // therefore allows a pair, as at the crest of a wave, but no longer plateau.
    run = std::fabs(samples[i]) > level && samples[i] == samples[i - 1] ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

struct LoudCase {
  const char* what;
  int voices;
  double gainDb;
  double spreadMs;  // between voice starts
};

class LoudMix : public ::testing::TestWithParam<LoudCase> {};

TEST_P(LoudMix, NeverPassesTheCeilingNorClips) {
  const LoudCase& c = GetParam();
  MixHarness mix;
  mix.record();
  for (int i = 0; i < c.voices; ++i) {
    const auto tone = mix.wav("tone" + std::to_string(i) + ".wav", sine(110.0 * (i + 1), 44100, 1, 1.0, 1.0));
    // The callback runs later, as the clock advances, so the loop's own tone and i are captured by
    // value. mix and c outlive it and go by reference.
    mix.clock().after(c.spreadMs * i, [&mix, tone, &c, i] {
      ASSERT_TRUE(mix.audio().playSample(tone, c.gainDb, i % 2 == 0 ? -0.3 : 0.3));
    });
  }
  // Leaves room for the last voice to finish: twelve voices 37 ms apart run to 1444 ms, and the
  // last starts at 407 ms and lasts a second.
  mix.advanceToMs(1000 + c.spreadMs * c.voices);
  const auto heard = mix.recording();
  for (const auto* side : {&heard.left, &heard.right}) {
    EXPECT_LE(testsupport::peak(*side), kCeiling) << c.what;
    // Without a lower bound, a limiter that turned the mix almost silent would pass.
    EXPECT_GT(testsupport::peak(*side), kCeiling * 0.8) << c.what << ": loud, as it should be";
    EXPECT_LE(longestFlatTop(*side, 0.5), 1u) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LoudMix,
                         ::testing::Values(LoudCase{"twelve_at_once", 12, 0, 0},
                                           LoudCase{"twelve_one_by_one", 12, 0, 37}, LoudCase{"two_boosted", 2, 12, 0},
                                           LoudCase{"forty_staggered", 40, -3, 11}),
                         [](const auto& c) { return std::string(c.param.what); });

TEST(QuietMix, PassesUnchangedButForTheHeadroom) {
  MixHarness mix;
  const auto pcm = sine(330, 44100, 2, 0.5, 0.3);
  const auto tone = mix.wav("tone.wav", pcm);
  mix.record();
  ASSERT_TRUE(mix.audio().playSample(tone));
  mix.advanceToMs(500);
  const auto heard = mix.recording();
  // Half a second is 22050 frames, both in the tone and in a recording that began at time 0, so
  // index i means the same moment in both.
  ASSERT_EQ(heard.left.size(), pcm.frames());
  double largestDifference = 0;
  for (std::size_t i = 0; i < pcm.frames(); ++i) {
    // The file holds 16-bit steps, so the sample is rounded the same way before comparing. The
    // left channel sits at even indices, and 0.5 is the headroom.
    const double written = std::round(pcm.samples[2 * i] * 32767) / 32767;
    largestDifference = std::max(largestDifference, std::fabs(heard.left[i] - written * 0.5));
  }
  EXPECT_LE(largestDifference, 1.0 / 32767) << "within one step of 16 bits";
}

}  // namespace
}  // namespace engine
