// A stream's tempo, heard on the mix: the rate of its beats, its pitch, and
// what a change in the middle of the music sounds like.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "MixHarness.h"
#include "support/OnsetMeter.h"
#include "support/PitchMeter.h"
#include "support/ToneMeasure.h"

namespace engine {
namespace {

using testsupport::detectOnsets;
using testsupport::largestStep;
using testsupport::onsetsPerMinute;

// Seconds from one beat to the next, about 0.667; tempo 1.0 therefore means 90 beats a minute.
constexpr double kBeat = 60.0 / 90;
const std::filesystem::path kShippedTrack = std::filesystem::path(NIMBREL_RESOURCE_DIR) / "audio/backing_c_major.ogg";

// Eight beats at 90 a minute, a burst on each: a loop of 5.33 s.
testfiles::Pcm beatLoop() {
  // The bursts start at 0, 0.667 and so on up to 4.667 s. The sound lasts 8 * kBeat, so the first
  // burst of the next round comes one beat after the last one and the rate holds across the loop's
  // seam.
  std::vector<double> starts;
  for (int k = 0; k < 8; ++k) starts.push_back(k * kBeat);
  return testfiles::bursts(starts, 660, 22050, 2, 8 * kBeat, 0.8);
}

// Averages the two channels, so a sound equal on both keeps its level. The loop runs over the left
// channel's length, so the right one must be at least as long.
std::vector<float> mono(const testsupport::SoundRecording& heard) {
  std::vector<float> sum(heard.left.size());
  for (std::size_t i = 0; i < sum.size(); ++i) sum[i] = 0.5f * (heard.left[i] + heard.right[i]);
  return sum;
}

struct BeatRate {
  double tempo;
  double perMinute;
};

class TempoOfBeats : public ::testing::TestWithParam<BeatRate> {};

TEST_P(TempoOfBeats, TheBeatsComeAtTheTempoTimesTheirOwnRate) {
  const BeatRate& c = GetParam();
  MixHarness mix;
  auto stream = mix.audio().loadStream(mix.ogg("beats.ogg", beatLoop()));
  ASSERT_TRUE(stream);
  // Set before the stream plays, so the whole recording has one tempo and no change in it.
  mix.audio().setTempo(1, c.tempo);
  mix.record();
  ASSERT_TRUE(mix.audio().play(*stream, 1));
  mix.advanceToMs(14000);
  const auto heard = mix.recording();
  const auto onsets = detectOnsets(mono(heard), heard.rate);
  // Even at 0.7 the 14 s cover 9.8 s of music, about 14 beats. The loop has only eight, so ten
  // onsets also need the stream to repeat.
  ASSERT_GE(onsets.size(), 10u);
  EXPECT_NEAR(onsetsPerMinute(onsets), c.perMinute, 0.02 * c.perMinute) << "at " << c.tempo;
}

// Plays the shipped track from its start at one tempo and returns the note starts heard in the
// given number of real seconds. A failed load or play gives an empty list, which fails the
// caller's checks: too few notes as recorded, or none found again.
std::vector<testsupport::Onset> shippedTrackOnsets(double tempo, double seconds) {
  MixHarness mix;
  auto stream = mix.audio().loadStream(kShippedTrack);
  if (!stream) return {};
  mix.audio().setTempo(1, tempo);
  // Recording starts just before play with no advance between, so onset times count from the start
  // of the track and two runs can be compared.
  mix.record();
  if (!mix.audio().play(*stream, 1)) return {};
  mix.advanceToMs(seconds * 1000);
  const auto heard = mix.recording();
  return detectOnsets(mono(heard), heard.rate, {.minGapSeconds = 0.08});
}

TEST_P(TempoOfBeats, TheShippedTracksNotesStartAtTheirTimesOverTheTempo) {
  const BeatRate& c = GetParam();
  const auto asRecorded = shippedTrackOnsets(1.0, 10);
  // Listens for 10 / tempo seconds so that both runs cover the same 10 s of music: about 14.3 s at
  // 0.7 and 7.7 s at 1.3.
  const auto played = shippedTrackOnsets(c.tempo, 10 / c.tempo);
  ASSERT_GE(asRecorded.size(), 12u);
  // Most of the notes the detector finds as recorded it finds again at the
  // tempo, at their time over the tempo.
  std::size_t found = 0;
  double worst = 0;
  for (const auto& onset : asRecorded) {
    double nearest = 1e9;
    // A note recorded at 2.6 s is looked for at 2.0 s when the tempo is 1.3. With nothing played,
    // nearest stays at 1e9 and the note counts as not found.
    for (const auto& other : played) nearest = std::min(nearest, std::fabs(other.seconds - onset.seconds / c.tempo));
    if (nearest < 0.03) {
      ++found;
      worst = std::max(worst, nearest);
    }
  }
  // Asks for at least 80 percent in whole numbers: with 12 notes recorded, 10 found pass (100
  // against 96) and 9 do not (90).
  EXPECT_GE(found * 10, asRecorded.size() * 8)
      << "at " << c.tempo << ": " << found << " of " << asRecorded.size() << ", worst " << worst * 1000 << " ms";
}

// Both TempoOfBeats tests run once for each of these pairs.
INSTANTIATE_TEST_SUITE_P(Tempos, TempoOfBeats,
                         ::testing::Values(BeatRate{0.7, 63}, BeatRate{1.0, 90}, BeatRate{1.3, 117}));

class TempoPitch : public ::testing::TestWithParam<double> {};

// Changing the tempo must stretch time without resampling the tone. Plain resampling at 1.5 would
// raise it by about 702 cents, and at 0.5 lower it by 1200, far outside the 20 allowed.
TEST_P(TempoPitch, ASteadyToneKeepsItsPitch) {
  MixHarness mix;
  auto stream = mix.audio().loadStream(mix.ogg("tone.ogg", testfiles::sine(440, 22050, 2, 4.0, 0.5)));
  ASSERT_TRUE(stream);
  mix.audio().setTempo(1, GetParam());
  mix.record();
  ASSERT_TRUE(mix.audio().play(*stream, 1));
  mix.advanceToMs(3000);
  const auto heard = mix.recording();
  // At 1.5 the window's end, 2.5 s, is 3.75 s into the music, still inside the 4 s tone. The first
  // half second is left out of the measurement.
  const auto pitch = testsupport::measurePitch(heard.left, heard.rate, {.fromSeconds = 0.5, .toSeconds = 2.5});
  ASSERT_TRUE(pitch) << "at " << GetParam();
  // Note 69 is the A at 440 Hz; 20 cents above it is about 445 Hz.
  EXPECT_NEAR(pitch->centsFrom(69), 0, 20) << "at " << GetParam() << ": " << pitch->hz << " Hz";
}

INSTANTIATE_TEST_SUITE_P(Tempos, TempoPitch, ::testing::Values(0.5, 1.5));

TEST(TempoChange, IsHeardWithNoStepLargerThanTheMusicsOwnAndNoJumpInItsTime) {
  for (const auto& [from, to] : {std::pair{1.0, 0.6}, std::pair{0.7, 1.4}, std::pair{1.5, 0.5}}) {
    MixHarness mix;
    auto stream = mix.audio().loadStream(kShippedTrack);
    ASSERT_TRUE(stream);
    mix.audio().setTempo(1, from);
    mix.record();
    ASSERT_TRUE(mix.audio().play(*stream, 1));
    constexpr double kChangeMs = 4000;
    std::vector<double> times;
    // Runs 8 s in steps of 1/60 s and notes the stream's time after each, so times[i] belongs to
    // frame i + 1.
    for (int frame = 1; frame <= 8 * 60; ++frame) {
      // Frame 240. The new tempo is set before the clock moves on to 4000 ms, so the call comes at
      // about 3983 ms.
      if (frame == static_cast<int>(kChangeMs * 60 / 1000)) mix.audio().setTempo(1, to);
      mix.advanceToMs(frame * 1000.0 / 60);
      // A channel without a stream time gives -1, which cannot pass the checks on the steps below.
      times.push_back(mix.audio().streamSeconds(1).value_or(-1));
    }
    const auto heard = mix.recording();
    const std::span<const float> left(heard.left);
    const auto window = static_cast<std::size_t>(0.2 * heard.rate);
    const auto changeAt = static_cast<std::size_t>(kChangeMs / 1000 * heard.rate);
    // The 0.2 s window is centred on the change, so it also holds the call one frame earlier and
    // the first 0.1 s after it.
    const double around = largestStep(left.subspan(changeAt - window / 2, window));
    double elsewhere = 0;
    for (double s = 1.0; s < 7.5; s += 0.25) {
      const auto at = static_cast<std::size_t>(s * heard.rate);
      // Keeps only windows at least 0.2 s clear of the change: the last one before it starts at
      // 3.5 s and the first one after it at 4.25 s. The final one starts at 7.25 s, so none reads
      // past the 8 s recorded.
      if (at + window < changeAt - window || at > changeAt + window) {
        elsewhere = std::max(elsewhere, largestStep(left.subspan(at, window)));
      }
    }
    // Silence around the change would have no steps at all and would pass the next check, so it is
    // ruled out first.
    EXPECT_GT(around, 0) << from << " to " << to;
    EXPECT_LE(around, elsewhere) << from << " to " << to << ": a step of " << around << " where the music's are "
                                 << elsewhere;

    // Each 1/60 s the stream's time moves on by that much at one tempo or
    // the other, or between them while the change comes through.
    const double slowest = std::min(from, to) / 60, fastest = std::max(from, to) / 60;
    // Stays -1 if no step ever matches the new tempo, and the lower bound at the end then fails.
    int changedAt = -1;
    for (std::size_t i = 1; i < times.size(); ++i) {
      const double step = times[i] - times[i - 1];
      EXPECT_GE(step, slowest - 1e-4) << from << " to " << to << " at frame " << i;
      EXPECT_LE(step, fastest + 1e-4) << from << " to " << to << " at frame " << i;
      // The step must fit the new tempo and clearly differ from the old one. From 1.0 to 0.6 it
      // drops from 0.0167 to 0.0100 s, well over the 0.001 margin.
      if (changedAt < 0 && i > 240 && std::fabs(step - to / 60) < 1e-4 && std::fabs(step - from / 60) > 1e-3) {
        changedAt = static_cast<int>(i);
      }
    }
    // Heard within 0.1 s: by the sixth frame after the change the time runs at the new tempo.
    EXPECT_GE(changedAt, 240) << from << " to " << to;
    EXPECT_LE(changedAt, 240 + 6) << from << " to " << to;
  }
}

}  // namespace
}  // namespace engine
