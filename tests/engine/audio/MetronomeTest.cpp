// The metronome heard on the mix: its clicks on a followed stream's beats
// through tempo and loop, on its own clock when nothing plays, and held
// with everything else.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "MixHarness.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/TempoStage.h"
#include "engine/script/StateDump.h"
#include "support/OnsetMeter.h"

namespace engine {
namespace {

// Plays the metronome through the mixer in virtual time, records the mix, and compares the frames
// where sounds begin with frames worked out from the beat grid. beatTimes gives the beats of one
// loop and beatFrames spreads them over passes and tempo; clicksIn, or a similar scan for the
// stream's own bursts, finds what was heard. Recording starts before the clock first moves, so an
// index in the recording is also a mix frame. The last tests need no recording: they cover a
// failed start and the state dump.
constexpr double kRate = 44100;
// Two thirds of a second, or 29400 mix frames.
constexpr double kBeat = 60.0 / 90;
constexpr double kFirst = 0.1;
// About 5.33 s. The silent stream must last just as long, and does: 22050 * 16 / 3 is 117600
// frames at 22050 Hz. Change one and the other must follow, or the expected beats drift with each
// pass.
constexpr double kLoop = 8 * kBeat;
constexpr float kClick = 0.3f;
constexpr float kAccent = 0.6f;
// 10 ms, or 441 frames.
constexpr double kWithin = 0.010 * kRate;

struct Heard {
  std::int64_t frame;
  float level;
};

// Where the mix rises out of silence: the clicks of a silent stream.
std::vector<Heard> clicksIn(const testsupport::SoundRecording& heard) {
  std::vector<Heard> clicks;
  // Starts far above the 2000 needed, so a click on the very first frame counts.
  std::int64_t quiet = 1 << 20;
  for (std::size_t i = 0; i < heard.left.size(); ++i) {
    const float level = std::fabs(heard.left[i]);
    // 2000 frames are about 45 ms, longer than a 10 ms click, so each click is counted once. A
    // sample between 0.001 and 0.01 already ends the quiet, so a click has to jump straight past
    // 0.01; these do, being constant from their first sample, which is also why that sample gives
    // the level.
    if (level > 0.01f && quiet > 2000) clicks.push_back({static_cast<std::int64_t>(i), level});
    quiet = level > 0.001f ? 0 : quiet + 1;
  }
  return clicks;
}

// Writes both sounds, 10 ms each at different constant levels, so that a click and an accent can
// be told apart by level. Channel to follow and beats per bar keep their defaults for the caller
// to change.
MetronomeBeats beats(const MixHarness& mix) {
  MetronomeBeats beats;
  beats.click = mix.wav("click.wav", testfiles::constant(kClick, 44100, 1, 441));
  beats.accent = mix.wav("accent.wav", testfiles::constant(kAccent, 44100, 1, 441));
  beats.beatSeconds = kBeat;
  beats.firstBeatSeconds = kFirst;
  return beats;
}

std::vector<double> beatTimes() {
  std::vector<double> times;
  // Gives eight beats, from 0.1 s to about 4.77 s; the next, at 5.43 s, would lie beyond the loop.
  for (int k = 0; kFirst + k * kBeat < kLoop; ++k) times.push_back(kFirst + k * kBeat);
  return times;
}

// The mix frames where the stream's beats are heard: its first frame at
// `start`, at `tempo`, looping.
std::vector<double> beatFrames(std::int64_t start, double tempo, double seconds) {
  std::vector<double> frames;
  // Has no end condition of its own: the return below ends it once a beat passes `seconds`, which
  // needs a tempo above zero.
  for (int pass = 0;; ++pass) {
    for (const double t : beatTimes()) {
      // Stretched, the music heard runs the lead ahead of the tempo alone.
      const double lead = tempo == 1.0 ? 0 : kTempoLeadSeconds * (1 - tempo);
      // Stream time is divided by the tempo, so at 0.5 the first beat, 0.1 s in, comes 0.2 s after
      // the start, less the lead. The lead is divided too: half of kTempoLeadSeconds at 0.5
      // becomes the whole of it in the mix. Above 1.0 it is negative and the beats come later.
      const double at = static_cast<double>(start) + (pass * kLoop + t - lead) / tempo * kRate;
      if (at > seconds * kRate) return frames;
      frames.push_back(at);
    }
  }
}

class FollowedBeats : public ::testing::TestWithParam<double> {};

TEST_P(FollowedBeats, ClickOnTheStreamsBeatsWithTheAccentOnEveryFourth) {
  const double tempo = GetParam();
  MixHarness mix;
  // Silent, so that whatever the recording holds comes from the metronome.
  auto stream = mix.audio().loadStream(mix.ogg("silence.ogg", testfiles::constant(0, 22050, 2, 22050 * 16 / 3)));
  ASSERT_TRUE(stream);
  MetronomeBeats follow = beats(mix);
  follow.followChannel = 1;
  // Started before the stream, to show that the metronome goes over to the stream's beats when
  // channel 1 begins to play.
  ASSERT_TRUE(mix.audio().startMetronome(follow));
  EXPECT_TRUE(mix.audio().metronomeOn());
  mix.audio().setTempo(1, tempo);
  mix.record();
  mix.advanceToMs(250);
  // Read right before play, with the clock standing still between, so it is the frame where the
  // stream begins: 11025 at 250 ms.
  const std::int64_t start = MixHarness::frameAt(mix.clock().now());
  ASSERT_TRUE(mix.audio().play(*stream, 1));
  mix.advanceToMs(12000);
  // Before the stream starts the metronome runs on its own clock.
  std::vector<Heard> clicks;
  for (const Heard& click : clicksIn(mix.recording())) {
    // Both lists end at 11.9 s, a little before the recording does.
    if (click.frame >= start && click.frame < 11.9 * kRate) clicks.push_back(click);
  }
  const auto expected = beatFrames(start, tempo, 11.9);
  // Has to stop the test on a mismatch, as the loop below indexes expected by the clicks' count.
  ASSERT_EQ(clicks.size(), expected.size()) << "at " << tempo;
  double worst = 0;
  for (std::size_t k = 0; k < clicks.size(); ++k) {
    const double off = static_cast<double>(clicks[k].frame) - expected[k];
    worst = std::max(worst, std::fabs(off));
    EXPECT_LE(std::fabs(off), kWithin) << "beat " << k << " at " << tempo;
    // A loop holds eight beats, two full bars of four, so counting on across passes keeps the
    // accents in place.
    const float level = (k % 4 == 0 ? kAccent : kClick) * static_cast<float>(Mixer::kHeadroom);
    EXPECT_NEAR(clicks[k].level, level, 0.01) << "beat " << k << (k % 4 == 0 ? " is an accent" : " is a click");
  }
  RecordProperty("worstFrames", std::to_string(worst));
  EXPECT_TRUE(mix.audio().voices().size() == 1) << "the clicks are not voices";
}

TEST_P(FollowedBeats, TheStreamsOwnBurstsOnItsBeatsAreHeardWhereItsClicksFall) {
  const double tempo = GetParam();
  MixHarness mix;
  // No metronome here: the music itself is measured against the grid the clicks are held to. With
  // both within 10 ms of it, click and music can be at most 20 ms apart.
  auto stream = mix.audio().loadStream(mix.ogg("beats.ogg", testfiles::bursts(beatTimes(), 660, 22050, 2, kLoop, 0.8)));
  ASSERT_TRUE(stream);
  mix.audio().setTempo(1, tempo);
  mix.record();
  mix.advanceToMs(250);
  const std::int64_t start = MixHarness::frameAt(mix.clock().now());
  ASSERT_TRUE(mix.audio().play(*stream, 1));
  mix.advanceToMs(12000);
  const auto heard = mix.recording();
  // Each burst follows silence: it starts at its first audible sample,
  // which no onset detector's smoothing moves however the stretch shapes
  // its attack.
  std::vector<double> onsets;
  // Unlike in clicksIn this starts at zero, which is enough, because the 250 ms before the stream
  // starts are silent.
  std::size_t quiet = 0;
  for (std::size_t i = 0; i < heard.left.size() && i < 11.9 * kRate; ++i) {
    const bool audible = std::fabs(heard.left[i]) >= 0.02f;
    // Slowed down, an attack can come twice, a few ms apart, where the
    // stretch takes its start again: the first one counts.
    const bool again = !onsets.empty() && static_cast<double>(i) - onsets.back() < 0.05 * kRate;
    // Needs over 20 ms of silence before a burst, so the zero crossings inside one never count as
    // a new start.
    if (audible && quiet > kRate / 50 && !again) onsets.push_back(static_cast<double>(i));
    quiet = audible ? 0 : quiet + 1;
  }
  const auto expected = beatFrames(start, tempo, 11.9);
  ASSERT_EQ(onsets.size(), expected.size()) << "at " << tempo;
  const double within = kWithin;
  double sum = 0;
  for (std::size_t k = 0; k < onsets.size(); ++k) {
    const double off = onsets[k] - expected[k];
    sum += off;
    EXPECT_NEAR(off, 0, within) << "burst " << k << " at " << tempo;
  }
  // Keeps the signed mean for the test report, where a positive value means the music is late. It
  // decides nothing.
  RecordProperty("meanOffsetMs", std::to_string(sum / static_cast<double>(onsets.size()) / kRate * 1000));
}

INSTANTIATE_TEST_SUITE_P(Tempos, FollowedBeats, ::testing::Values(1.0, 0.75, 0.5, 1.3));

TEST(FreeBeats, ClickEveryBeatOnTheMixersClockWhenNothingPlaysAccentFirst) {
  MixHarness mix;
  MetronomeBeats own = beats(mix);
  // firstBeatSeconds stays at 0.1 from beats(), yet the first click is expected at the start
  // itself: on its own clock the metronome does not wait for it.
  own.beatSeconds = 0.5;
  own.beatsPerBar = 3;
  own.followChannel = 1;
  mix.record();
  mix.advanceToMs(300);
  const std::int64_t start = MixHarness::frameAt(mix.clock().now());
  ASSERT_TRUE(mix.audio().startMetronome(own));
  mix.advanceToMs(3200);
  const auto clicks = clicksIn(mix.recording());
  // From 300 ms, a click every 500 ms gives 300, 800 and so on up to 2800; the next, at 3300, is
  // past the end. With three to the bar, the first and fourth are accents.
  ASSERT_EQ(clicks.size(), 6u);
  for (std::size_t k = 0; k < clicks.size(); ++k) {
    EXPECT_NEAR(static_cast<double>(clicks[k].frame), static_cast<double>(start) + k * 0.5 * kRate, kWithin) << k;
    EXPECT_NEAR(clicks[k].level, (k % 3 == 0 ? kAccent : kClick) * Mixer::kHeadroom, 0.01) << k;
  }
  EXPECT_TRUE(mix.audio().voices().empty());
}

TEST(HeldBeats, HoldingEverySoundSilencesTheMetronomeAndResumingGoesOn) {
  for (const bool followed : {false, true}) {
    MixHarness mix;
    auto stream = mix.audio().loadStream(mix.ogg("silence.ogg", testfiles::constant(0, 22050, 2, 22050 * 16 / 3)));
    ASSERT_TRUE(stream);
    MetronomeBeats own = beats(mix);
    own.beatSeconds = 0.5;
    if (followed) own.followChannel = 1;
    mix.record();
    ASSERT_TRUE(mix.audio().startMetronome(own));
    if (followed) ASSERT_TRUE(mix.audio().play(*stream, 1));
    // On its own clock the metronome clicks at 2000 ms, and that 10 ms click is over before the
    // hold at 2020.
    mix.advanceToMs(2020);
    mix.audio().holdAll();
    mix.advanceToMs(5020);
    mix.audio().resumeHeld();
    mix.advanceToMs(7000);
    const auto clicks = clicksIn(mix.recording());
    std::size_t during = 0, after = 0;
    for (const auto& click : clicks) {
      // Begins 10 ms after the hold. 44.1 turns milliseconds into frames.
      if (click.frame > 2030 * 44.1 && click.frame < 5020 * 44.1) ++during;
      if (click.frame >= 5020 * 44.1) ++after;
    }
    EXPECT_EQ(during, 0u) << (followed ? "followed" : "on its own clock");
    // 1980 ms remain after the resume, so beats 500 ms apart give at least three, wherever in the
    // beat the metronome goes on.
    EXPECT_GE(after, 3u) << (followed ? "followed" : "on its own clock");
    EXPECT_TRUE(mix.audio().metronomeOn());
  }
}

TEST(MetronomeSounds, AStartWithASoundThatCannotBeReadFailsAndStartsNothing) {
  MixHarness mix;
  MetronomeBeats missing = beats(mix);
  // The click can be read and only the accent cannot, so one bad sound must be enough to refuse
  // the start.
  missing.accent = mix.file("nothing-here.wav");
  EXPECT_FALSE(mix.audio().startMetronome(missing));
  EXPECT_FALSE(mix.audio().metronomeOn());
  ASSERT_TRUE(mix.audio().startMetronome(beats(mix)));
  mix.audio().stopMetronome();
  EXPECT_FALSE(mix.audio().metronomeOn());
}

TEST(MetronomeSounds, TheDumpTellsChannelOnesTempoAndWhetherTheMetronomeIsOn) {
  MixHarness mix;
  EXPECT_EQ(dumpState(mix.engine())["audio"]["tempo"], 1.0);
  EXPECT_EQ(dumpState(mix.engine())["audio"]["metronome"], false);
  mix.audio().setTempo(1, 0.75);
  // Must not show in the dump, which reports channel 1 only. 3.0 is over the limit and is kept as
  // 1.5.
  mix.audio().setTempo(2, 3.0);
  ASSERT_TRUE(mix.audio().startMetronome(beats(mix)));
  EXPECT_EQ(dumpState(mix.engine())["audio"]["tempo"], 0.75);
  EXPECT_EQ(dumpState(mix.engine())["audio"]["metronome"], true);
  EXPECT_EQ(mix.audio().tempo(2), 1.5) << "clamped";
}

}  // namespace
}  // namespace engine
