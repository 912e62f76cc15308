// What the mixer renders in virtual time, measured on its recording.
#include <gtest/gtest.h>

#include <cmath>
#include <span>

#include "MixHarness.h"
#include "engine/audio/Mixer.h"
#include "support/ToneMeasure.h"

namespace engine {
namespace {

using testfiles::constant;
using testfiles::sine;
using testsupport::rmsDb;

// Every level expected below carries this factor, because the mixer applies it to what it renders:
// a constant 0.5 in a file is looked for as 0.5 * kHeadroom in the mix.
constexpr double kHeadroom = Mixer::kHeadroom;

// A view and no copy: it holds only while the vector lives unchanged. subspan checks nothing, so
// from + count must stay within the samples.
std::span<const float> slice(const std::vector<float>& samples, std::size_t from, std::size_t count) {
  return std::span<const float>(samples).subspan(from, count);
}

// The click is a constant level, not a tone, so its first and last frames can be told exactly. A
// start at 16667 us, for instance, is looked for at frame 16667 * 44100 / 1000000 = 735.
TEST(MixTiming, ASampleStartedByATimerBeginsAtTheFrameOfItsTime) {
  // Timers run at the frame starts of the engine (every 1/60 s, on whole
  // microseconds) and at the times the clock is advanced to: a time between
  // those runs its timer at the next one.
  for (const double ms : {0.5, 20.0, 100.0, 333.333, 1234.567}) {
    // A new harness for each delay, recording before the clock is advanced, makes frame 0 of the
    // recording engine time 0. That is why frameAt can index the recording directly below.
    MixHarness mix;
    const auto click = mix.wav("click.wav", constant(0.5f, 44100, 1, 64));
    mix.record();
    // Stays -1 if the timer never runs, which the ASSERT_GE below then reports.
    Micros startedAt = -1;
    mix.clock().after(ms, [&] {
      startedAt = mix.clock().now();
      // A failed ASSERT in here leaves only the lambda; the test itself goes on to the checks
      // below.
      ASSERT_TRUE(mix.audio().playSample(click));
    });
    // 50 ms leaves room for a timer up to one engine frame late (under 17 ms) and for the 64
    // frames of the click (about 1.5 ms).
    mix.advanceToMs(ms + 50);
    const auto heard = mix.recording();
    ASSERT_GE(startedAt, fromMillis(ms));
    EXPECT_LT(startedAt, fromMillis(ms) + 16667);
    const auto expected = static_cast<std::size_t>(MixHarness::frameAt(startedAt));
    // Guards the reads up to expected + 64. Reading expected - 1 is fine too: the earliest start,
    // 0.5 ms, is already frame 22.
    ASSERT_GT(heard.left.size(), expected + 64) << ms;
    EXPECT_EQ(heard.left[expected - 1], 0.0f) << ms << " ms: nothing before frame " << expected;
    EXPECT_NEAR(heard.left[expected], 0.5 * kHeadroom, 1e-4) << ms << " ms: the click at frame " << expected;
    // Between them the checks cover the first frame on the left and the last, index 63, on the
    // right; a mono file has to reach both sides at the same level.
    EXPECT_NEAR(heard.right[expected + 63], 0.5 * kHeadroom, 1e-4) << ms;
    EXPECT_EQ(heard.left[expected + 64], 0.0f) << ms << " ms: and over after its 64 frames";
  }
}

TEST(MixTiming, TheRecordingHoldsExactlyTheFramesOfTheTimeThatPassed) {
  MixHarness mix;
  mix.advanceToMs(123.4);
  mix.record();
  mix.advanceToMs(2345.6);
  const auto heard = mix.recording();
  EXPECT_EQ(heard.rate, 44100);
  // Each end is rounded down to a frame on its own and then subtracted: 103440 - 5441 = 97999
  // frames.
  EXPECT_EQ(static_cast<std::int64_t>(heard.left.size()),
            MixHarness::frameAt(fromMillis(2345.6)) - MixHarness::frameAt(fromMillis(123.4)));
}

// Gains are in dB and pans run from -1, fully left, to 1, fully right, as the side lambda of the
// test reads them.
struct TwoVoices {
  const char* what;
  double gainA, panA;
  double gainB, panB;
};

class VoiceLevels : public ::testing::TestWithParam<TwoVoices> {};

// Two tones of their own frequencies at 0.4 and 0.2; each side of the mix
// carries the sum of their powers at the gains the pans give that side.
TEST_P(VoiceLevels, EachSideCarriesTheVoicesAtTheirGainsAndPans) {
  const TwoVoices& c = GetParam();
  MixHarness mix;
  // 441 Hz and 882 Hz both fit whole periods into the one second measured, so their product
  // averages to nothing and their powers simply add. One file is mono and the other stereo, yet
  // the same formula must hold for both.
  const auto a = mix.wav("a.wav", sine(441, 44100, 1, 1.0, 0.4));
  const auto b = mix.wav("b.wav", sine(882, 44100, 2, 1.0, 0.2));
  mix.record();
  ASSERT_TRUE(mix.audio().playSample(a, c.gainA, c.panA));
  ASSERT_TRUE(mix.audio().playSample(b, c.gainB, c.panB));
  mix.advanceToMs(1000);
  const auto heard = mix.recording();
  // A pan lowers the side it moves away from and never raises the other. At -12 dB and pan 0.5 the
  // factor is 0.251 on the right, and 0.251 * 0.5 = 0.126 on the left.
  const auto side = [](double gainDb, double pan, bool right) {
    const double balance = std::min(1.0, right ? 1.0 + pan : 1.0 - pan);
    return std::pow(10.0, gainDb / 20) * balance;
  };
  for (const bool right : {false, true}) {
    const double levelA = 0.4 * side(c.gainA, c.panA, right) * kHeadroom;
    const double levelB = 0.2 * side(c.gainB, c.panB, right) * kHeadroom;
    // A sine of level L has the power L * L / 2. With both voices centred at 0 dB this gives
    // sqrt((0.16 + 0.04) / 2) = 0.316, times the headroom.
    const double expected = std::sqrt((levelA * levelA + levelB * levelB) / 2);
    const auto& samples = right ? heard.right : heard.left;
    EXPECT_NEAR(rmsDb(slice(samples, 0, 44100)), testsupport::toDb(expected), 0.05)
        << c.what << (right ? ", right" : ", left");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, VoiceLevels,
                         ::testing::Values(TwoVoices{"both centred", 0, 0, 0, 0},
                                           TwoVoices{"one left one right", 0, -1, 0, 1},
                                           TwoVoices{"quieter and half right", -6, 0, -12, 0.5},
                                           TwoVoices{"louder and a quarter left", 3, -0.25, -3, 0.75}),
                         [](const auto& c) {
                           // GoogleTest takes only letters, digits and underscores in these names,
                           // so the spaces of the description have to go.
                           std::string name = c.param.what;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

struct LoopCase {
  const char* what;
  bool ogg;
  int rate;
};

class StreamLoop : public ::testing::TestWithParam<LoopCase> {};

// A tone of whole periods, so the file's end meets its start: around the
// loop point no step between samples outgrows the tone's own, and no window
// of it falls quiet.
TEST_P(StreamLoop, LoopsWithoutAGapOrAStep) {
  const LoopCase& c = GetParam();
  MixHarness mix;
  const auto tone = sine(441, c.rate, 2, 1.0, 0.5);  // 441 whole periods
  const auto file = c.ogg ? mix.ogg("loop.ogg", tone) : mix.wav("loop.wav", tone);
  auto stream = mix.audio().loadStream(file);
  ASSERT_TRUE(stream);
  mix.record();
  ASSERT_TRUE(mix.audio().play(*stream, 1, -1));
  // 3100 ms are 136710 frames, enough for the last window, which ends at 132300 + 500.
  mix.advanceToMs(3100);
  const auto heard = mix.recording();
  // The yardstick comes from the middle of the first pass, clear of the start and of the first
  // loop point, so the tone is compared with itself at whatever rate and format the file has.
  const double ownStep = testsupport::largestStep(slice(heard.left, 5000, 10000));
  const double ownLevel = rmsDb(slice(heard.left, 5000, 10000));
  // The file lasts one second at either rate, so in the 44100 Hz mix it starts over every 44100
  // frames.
  for (const std::size_t loopPoint : {44100u, 88200u, 132300u}) {
    const auto around = slice(heard.left, loopPoint - 500, 1000);
    EXPECT_LE(testsupport::largestStep(around), ownStep * 1.05) << c.what << " at frame " << loopPoint;
    // 100 frames are exactly one period of 441 Hz, so the level of a window does not depend on
    // where in the wave it begins, and even a short gap pulls it down.
    for (std::size_t at = loopPoint - 500; at < loopPoint + 500; at += 100) {
      EXPECT_NEAR(rmsDb(slice(heard.left, at, 100)), ownLevel, 0.5) << c.what << " at frame " << at;
    }
  }
  EXPECT_EQ(mix.audio().state(1), ChannelState::Playing);
}

INSTANTIATE_TEST_SUITE_P(Cases, StreamLoop,
                         ::testing::Values(LoopCase{"ogg_22050", true, 22050}, LoopCase{"ogg_44100", true, 44100},
                                           LoopCase{"wav_22050", false, 22050}, LoopCase{"wav_44100", false, 44100}),
                         [](const auto& c) { return std::string(c.param.what); });

struct PitchCase {
  const char* what;
  bool ogg;
  int rate;
  int channels;
  bool stream;
};

class Pitch : public ::testing::TestWithParam<PitchCase> {};

// Covers the conversion from the file's rate to the mix's 44100 Hz. A 22050 Hz file played frame
// for frame would sound at 880 Hz instead of 440.
TEST_P(Pitch, AFileOfAnyRatePlaysAtItsOwnPitch) {
  const PitchCase& c = GetParam();
  MixHarness mix;
  const auto tone = sine(440, c.rate, c.channels, 1.0, 0.5);
  const auto file = c.ogg ? mix.ogg("tone.ogg", tone) : mix.wav("tone.wav", tone);
  mix.record();
  std::optional<AudioStream> stream;
  if (c.stream) {
    stream = mix.audio().loadStream(file);
    ASSERT_TRUE(stream);
    ASSERT_TRUE(mix.audio().play(*stream, 1, -1));
  } else {
    ASSERT_TRUE(mix.audio().playSample(file));
  }
  mix.advanceToMs(900);
  const auto heard = mix.recording();
  for (const auto* side : {&heard.left, &heard.right}) {
    // Leaves out the first 2000 frames and ends at frame 32000, well before the 39690 frames that
    // 900 ms give and before the one-second tone runs out.
    const auto steady = slice(*side, 2000, 30000);
    EXPECT_NEAR(testsupport::zeroCrossingFrequency(steady, 44100), 440.0, 0.2) << c.what;
    EXPECT_NEAR(rmsDb(steady), testsupport::toDb(0.5 * kHeadroom / std::sqrt(2.0)), 0.2) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Pitch,
                         ::testing::Values(PitchCase{"stream_ogg_22050_stereo", true, 22050, 2, true},
                                           PitchCase{"stream_ogg_48000_mono", true, 48000, 1, true},
                                           PitchCase{"sample_ogg_22050_mono", true, 22050, 1, false},
                                           PitchCase{"sample_wav_11025_stereo", false, 11025, 2, false},
                                           PitchCase{"sample_wav_44100_mono", false, 44100, 1, false}),
                         [](const auto& c) { return std::string(c.param.what); });

}  // namespace
}  // namespace engine
