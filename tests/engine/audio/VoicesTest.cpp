// What Audio reports of the voices it started, and how a stopped one ends.
#include <gtest/gtest.h>

#include <span>

#include "MixHarness.h"
#include "engine/audio/Mixer.h"
#include "support/ToneMeasure.h"

namespace engine {
namespace {

using testfiles::sine;

// Covers the three ways a voice can stand in the list: paused with its channel, run out by itself,
// and stopped by a call.
TEST(Voices, AreListedInStartOrderWithTheirTimesAndStates) {
  MixHarness mix;
  const auto shortTone = mix.wav("short.wav", sine(440, 44100, 1, 0.1, 0.3));
  const auto longTone = mix.wav("long.wav", sine(660, 44100, 1, 2.0, 0.3));
  auto track = mix.audio().loadStream(mix.ogg("track.ogg", sine(220, 22050, 2, 1.0, 0.3)));
  ASSERT_TRUE(track);
  // Filled in by the clock's callbacks below, so each is empty until the clock has passed its
  // start time and has to be checked before it is read.
  std::optional<VoiceId> first, second;
  mix.clock().after(100, [&] { ASSERT_TRUE(mix.audio().play(*track, 1, -1)); });
  mix.clock().after(250, [&] { first = mix.audio().playSample(shortTone); });
  mix.clock().after(400, [&] { second = mix.audio().playSample(longTone, -3, 0.5); });
  // At 300 ms the short tone, started at 250, still has 50 ms to go.
  mix.advanceToMs(300);
  ASSERT_TRUE(first);
  EXPECT_TRUE(mix.audio().sounding(*first));
  mix.advanceToMs(500);
  ASSERT_TRUE(second);
  EXPECT_NE(*first, *second);
  EXPECT_FALSE(mix.audio().sounding(*first)) << "its 100 ms ran out at 350 ms";
  EXPECT_TRUE(mix.audio().sounding(*second));
  // The long tone would run until 2400 ms, so only this call can have ended it by now.
  mix.audio().stopVoice(*second);
  EXPECT_FALSE(mix.audio().sounding(*second));
  mix.audio().pause(1);

  // Voices that have ended or been stopped stay in the list, so all three are still there.
  const auto voices = mix.audio().voices();
  ASSERT_EQ(voices.size(), 3u);
  EXPECT_EQ(voices[0].file, "track.ogg");
  EXPECT_EQ(voices[0].startMs, 100);
  EXPECT_EQ(voices[0].state, VoiceState::Paused);
  EXPECT_EQ(voices[1].file, "short.wav");
  EXPECT_EQ(voices[1].startMs, 250);
  EXPECT_EQ(voices[1].state, VoiceState::Ended);
  EXPECT_EQ(voices[2].file, "long.wav");
  EXPECT_EQ(voices[2].startMs, 400);
  EXPECT_EQ(voices[2].state, VoiceState::Stopped);

  mix.audio().stopVoice(*first);
  EXPECT_EQ(mix.audio().voices()[1].state, VoiceState::Ended) << "stopping an ended voice changes nothing";
}

TEST(Voices, EachPlayOfAChannelIsAVoiceOfItsOwn) {
  MixHarness mix;
  auto track = mix.audio().loadStream(mix.ogg("track.ogg", sine(220, 22050, 2, 0.5, 0.3)));
  auto other = mix.audio().loadStream(mix.wav("other.wav", sine(330, 44100, 2, 0.5, 0.3)));
  ASSERT_TRUE(track && other);
  ASSERT_TRUE(mix.audio().play(*track, 1, -1));
  mix.advanceToMs(200);
  // Playing on a channel that is in use ends the voice there and starts a new one, so the list
  // holds two voices for channel 1.
  ASSERT_TRUE(mix.audio().play(*other, 1, 1));
  mix.advanceToMs(800);
  const auto voices = mix.audio().voices();
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0].state, VoiceState::Stopped) << "replaced";
  EXPECT_EQ(voices[1].state, VoiceState::Ended) << "played once and ran out at 700 ms";
  EXPECT_EQ(voices[1].startMs, 200);
  // The voice counts as Ended but its channel as Stopped, and the channel no longer names a file.
  EXPECT_EQ(mix.audio().state(1), ChannelState::Stopped);
  EXPECT_FALSE(mix.audio().fileOn(1));
}

TEST(Voices, AStopFadesOutInAFewMillisecondsWithoutAClick) {
  MixHarness mix;
  // One second long, so at the stop at 300 ms the tone still has 700 ms left and any silence comes
  // from the stop.
  const auto tone = mix.wav("tone.wav", sine(440, 44100, 1, 1.0, 0.8));
  mix.record();
  const auto voice = mix.audio().playSample(tone);
  ASSERT_TRUE(voice);
  mix.advanceToMs(300);
  mix.audio().stopVoice(*voice);
  mix.advanceToMs(400);
  const auto heard = mix.recording();
  // 300 ms at 44100 samples a second are 13230 samples.
  const std::size_t stoppedAt = 13230 + Mixer::kLookahead;  // a stop reaches the mix after the look-ahead
  // Fade length in samples, at 44.1 to the millisecond; the added one makes up for the fraction
  // that the cast drops.
  const auto fade = static_cast<std::size_t>(Mixer::kFadeMs * 44.1) + 1;
  // The tone's own largest step between samples, taken before the stop, is the measure for a
  // click.
  const double ownStep = testsupport::largestStep(std::span<const float>(heard.left).subspan(0, stoppedAt));
  // Starts 10 samples before the fade and ends 10 after it, so a jump at either edge would be seen
  // too.
  EXPECT_LE(testsupport::largestStep(std::span<const float>(heard.left).subspan(stoppedAt - 10, fade + 20)), ownStep);
  EXPECT_GT(testsupport::peak(std::span<const float>(heard.left).subspan(stoppedAt, fade / 2)), 0.05)
      << "it fades, it does not cut";
  // From the end of the fade to the end of the recording every sample must be exactly zero, not
  // just quiet.
  EXPECT_EQ(testsupport::peak(std::span<const float>(heard.left).subspan(stoppedAt + fade)), 0.0);
}

}  // namespace
}  // namespace engine
