// What the app plays, heard back as the microphone's listener will get it:
// the mix summed to mono, in blocks stamped with the engine time of their
// first frame, by the clock headless (exactly) and through a device's ring.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <span>
#include <thread>
#include <vector>

#include "MixHarness.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/MonoBlockRing.h"
#include "engine/audio/PlaybackHearing.h"
#include "engine/audio/RecordingAudio.h"
#include "support/Eventually.h"

namespace engine {
namespace {

using testsupport::eventually;

using testfiles::constant;
using testfiles::sine;

constexpr double kFrameMs = 1000.0 / 44100;

struct Heard {
  std::vector<float> frames;
  std::vector<double> startMs;
  std::vector<std::size_t> offsets;  // where each block begins in frames

  // The frame heard at engine frame `frame`, counting from the first block.
  [[nodiscard]] float at(std::int64_t frame) const {
    const auto first = static_cast<std::int64_t>(std::llround(startMs.front() / kFrameMs));
    return frames.at(static_cast<std::size_t>(frame - first));
  }
};

PlaybackBlock into(Heard& heard) {
  return [&heard](std::span<const float> mono, double startMs) {
    heard.offsets.push_back(heard.frames.size());
    heard.startMs.push_back(startMs);
    heard.frames.insert(heard.frames.end(), mono.begin(), mono.end());
  };
}

// Every block begins where the one before it ended, on the engine's clock.
void expectContinuous(const Heard& heard) {
  ASSERT_FALSE(heard.startMs.empty());
  for (std::size_t b = 1; b < heard.startMs.size(); ++b) {
    const double expected = heard.startMs[0] + static_cast<double>(heard.offsets[b]) * kFrameMs;
    ASSERT_NEAR(heard.startMs[b], expected, 1e-6) << "block " << b;
  }
}

TEST(PlaybackHearing, HearsASampleOnTheFrameOfTheTimeItWasPlayed) {
  for (const double ms : {0.0, 20.0, 333.333, 1234.567}) {
    SCOPED_TRACE(ms);
    MixHarness mix;
    const auto click = mix.wav("click.wav", constant(0.5f, 44100, 1, 64));
    Heard heard;
    ASSERT_TRUE(mix.audio().startHearingPlayback(into(heard)));
    runTo(mix, ms);
    ASSERT_TRUE(mix.audio().playSample(click));
    runTo(mix, ms + 100);
    expectContinuous(heard);
    EXPECT_DOUBLE_EQ(heard.startMs.front(), 0.0);
    const std::int64_t played = MixHarness::frameAt(fromMillis(ms));
    if (played > 0) EXPECT_EQ(heard.at(played - 1), 0.0f);
    // Both sides carry the click at the mixer's headroom: 0.5 * 0.5.
    for (std::int64_t f = played; f < played + 64; ++f) ASSERT_EQ(heard.at(f), 0.25f) << "frame " << f;
    EXPECT_EQ(heard.at(played + 64), 0.0f);
  }
}

TEST(PlaybackHearing, BlocksRunWithoutAGapFromTheFrameOfTheStartToTheClocksNow) {
  MixHarness mix;
  mix.advanceToMs(123.4);
  Heard heard;
  ASSERT_TRUE(mix.audio().startHearingPlayback(into(heard)));
  runTo(mix, 2345.6);
  expectContinuous(heard);
  const std::int64_t first = MixHarness::frameAt(fromMillis(123.4));
  EXPECT_DOUBLE_EQ(heard.startMs.front(), static_cast<double>(first) * kFrameMs);
  EXPECT_EQ(static_cast<std::int64_t>(heard.frames.size()), MixHarness::frameAt(fromMillis(2345.6)) - first);
  EXPECT_TRUE(std::all_of(heard.frames.begin(), heard.frames.end(), [](float s) { return s == 0.0f; }));
}

// Two loud tones push the mix over the limiter's ceiling: what is heard is
// what the device gets after the limiter, the recording's two sides summed.
TEST(PlaybackHearing, IsTheLimitedMixThatTheRecordingHoldsSummedToMono) {
  MixHarness mix;
  const auto low = mix.wav("low.wav", sine(220, 44100, 2, 1.0, 0.9));
  const auto high = mix.wav("high.wav", sine(330, 44100, 1, 1.0, 0.9));
  mix.record();
  Heard heard;
  ASSERT_TRUE(mix.audio().startHearingPlayback(into(heard)));
  ASSERT_TRUE(mix.audio().playSample(low, 6, -0.5));
  ASSERT_TRUE(mix.audio().playSample(high, 6, 0.7));
  runTo(mix, 800);
  const auto recorded = mix.recording();
  ASSERT_EQ(recorded.left.size(), heard.frames.size());
  float peak = 0;
  for (std::size_t i = 0; i < heard.frames.size(); ++i) {
    peak = std::max(peak, std::abs(heard.frames[i]));
    ASSERT_NEAR(heard.frames[i], 0.5f * (recorded.left[i] + recorded.right[i]), 2.0 / 32768) << "frame " << i;
  }
  EXPECT_LT(peak, std::pow(10.0, -1.0 / 20) + 1e-3) << "the limiter's ceiling";
  EXPECT_GT(peak, 0.5);
}

TEST(PlaybackHearing, StoppingStopsTheBlocksAndAStartAgainBeginsAtTheClocksFrame) {
  MixHarness mix;
  Heard first;
  ASSERT_TRUE(mix.audio().startHearingPlayback(into(first)));
  runTo(mix, 300);
  mix.audio().stopHearingPlayback();
  const std::size_t blocks = first.startMs.size();
  runTo(mix, 600);
  EXPECT_EQ(first.startMs.size(), blocks);
  Heard second;
  ASSERT_TRUE(mix.audio().startHearingPlayback(into(second)));
  runTo(mix, 900);
  EXPECT_EQ(first.startMs.size(), blocks);
  expectContinuous(second);
  EXPECT_DOUBLE_EQ(second.startMs.front(), static_cast<double>(MixHarness::frameAt(fromMillis(600))) * kFrameMs);
  // A start while hearing hands the blocks to the new listener alone.
  Heard third;
  ASSERT_TRUE(mix.audio().startHearingPlayback(into(third)));
  const std::size_t secondBlocks = second.startMs.size();
  runTo(mix, 1000);
  EXPECT_EQ(second.startMs.size(), secondBlocks);
  ASSERT_FALSE(third.startMs.empty());
  EXPECT_DOUBLE_EQ(third.startMs.front(), static_cast<double>(MixHarness::frameAt(fromMillis(900))) * kFrameMs);
}

TEST(PlaybackHearing, AListenerThatStopsFromItsBlockGetsNoMore) {
  MixHarness mix;
  int blocks = 0;
  ASSERT_TRUE(mix.audio().startHearingPlayback([&](std::span<const float>, double) {
    ++blocks;
    mix.audio().stopHearingPlayback();
  }));
  mix.advanceToMs(500);
  EXPECT_EQ(blocks, 1);
}

// Going to the background holds every sound: the blocks go on, silent, and
// the sound comes back in them when the app does; the microphone closes.
TEST(PlaybackHearing, GoesOnSilentThroughAHoldAndHearsTheSoundAgainAfterIt) {
  MixHarness mix;
  const auto tone = mix.wav("tone.wav", sine(441, 44100, 1, 3.0, 0.5));
  Heard heard;
  ASSERT_TRUE(mix.audio().startHearingPlayback(into(heard)));
  ASSERT_TRUE(mix.audio().startListening([](std::span<const float>, double) {}));
  ASSERT_TRUE(mix.audio().playSample(tone));
  runTo(mix, 400);
  mix.audio().holdAll();
  EXPECT_FALSE(mix.audio().listening());
  runTo(mix, 800);
  mix.audio().resumeHeld();
  runTo(mix, 1200);
  expectContinuous(heard);
  const auto rmsOver = [&](double fromMs, double toMs) {
    const auto from = static_cast<std::size_t>(MixHarness::frameAt(fromMillis(fromMs)));
    const auto to = static_cast<std::size_t>(MixHarness::frameAt(fromMillis(toMs)));
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(heard.frames[i]) * heard.frames[i];
    return std::sqrt(sum / static_cast<double>(to - from));
  };
  const double playing = 0.25 / std::sqrt(2.0);
  EXPECT_NEAR(rmsOver(100, 400), playing, 0.01);
  EXPECT_LT(rmsOver(420, 800), 1e-6) << "silence while held";
  EXPECT_NEAR(rmsOver(830, 1200), playing, 0.01) << "the tone again after the hold";
}

TEST(PlaybackHearing, ABackendWithoutAMixHasNothingToHear) {
  Audio recording(std::make_unique<RecordingAudio>());
  EXPECT_FALSE(recording.startHearingPlayback([](std::span<const float>, double) {}));
  Audio none(nullptr);
  EXPECT_FALSE(none.startHearingPlayback([](std::span<const float>, double) {}));
  none.stopHearingPlayback();
  MixHarness mix;
  EXPECT_FALSE(mix.audio().startHearingPlayback(nullptr));
}

std::vector<float> stereoCount(std::int64_t from, std::size_t frames) {
  std::vector<float> stereo;
  for (std::size_t i = 0; i < frames; ++i) {
    const auto value = static_cast<float>(from + static_cast<std::int64_t>(i));
    stereo.push_back(value - 0.25f);
    stereo.push_back(value + 0.25f);
  }
  return stereo;
}

TEST(MonoBlockRing, SumsToMonoInSlotsAndStampsTheGapOfWhatDidNotFit) {
  MonoBlockRing ring(4);
  std::int64_t given = 0;
  for (const std::size_t count : {700, 100, 512, 900}) {  // seven slots into four
    ring.push(stereoCount(given, count).data(), count);
    given += static_cast<std::int64_t>(count);
  }
  std::vector<std::pair<std::int64_t, std::size_t>> slots;
  ring.drain([&](std::span<const float> mono, std::int64_t first) {
    slots.emplace_back(first, mono.size());
    for (std::size_t i = 0; i < mono.size(); ++i) ASSERT_EQ(mono[i], static_cast<float>(first) + static_cast<float>(i));
  });
  const std::vector<std::pair<std::int64_t, std::size_t>> kept{{0, 512}, {512, 188}, {700, 100}, {800, 512}};
  EXPECT_EQ(slots, kept);
  EXPECT_EQ(ring.framesGiven(), 2212);
  ring.push(stereoCount(given, 10).data(), 10);
  slots.clear();
  ring.drain([&](std::span<const float> mono, std::int64_t first) { slots.emplace_back(first, mono.size()); });
  EXPECT_EQ(slots, (std::vector<std::pair<std::int64_t, std::size_t>>{{2212, 10}})) << "after the gap";
}

TEST(MonoBlockRing, HandsEveryFrameInOrderFromAnotherThread) {
  MonoBlockRing ring(8);
  constexpr std::int64_t kFrames = 200'000;
  std::thread writer([&ring] {
    std::int64_t given = 0;
    while (given < kFrames) {
      const auto count = static_cast<std::size_t>(std::min<std::int64_t>(333, kFrames - given));
      ring.push(stereoCount(given, count).data(), count);
      given += static_cast<std::int64_t>(count);
      std::this_thread::yield();
    }
  });
  std::int64_t next = 0;
  bool inOrder = true;
  while (ring.framesGiven() < kFrames || next < kFrames) {
    ring.drain([&](std::span<const float> mono, std::int64_t first) {
      inOrder = inOrder && first >= next;
      for (std::size_t i = 0; i < mono.size(); ++i) {
        inOrder = inOrder && mono[i] == static_cast<float>(first + static_cast<std::int64_t>(i));
      }
      next = first + static_cast<std::int64_t>(mono.size());
    });
    if (ring.framesGiven() >= kFrames && next < kFrames) {
      // Whatever the writer dropped while the ring was full is behind us.
      next = std::max(next, kFrames);
    }
  }
  writer.join();
  EXPECT_TRUE(inOrder);
}

// A device renders ahead of the clock: the first frames found end the
// device's buffer after the clock's now; later ones follow without a gap;
// a device that stopped asking for frames a while comes back on the clock.
TEST(PlaybackHearing, ADevicesFramesArePlacedTheBufferAfterTheClockAndFollowOn) {
  Heard heard;
  PlaybackHearing hearing(into(heard), PlaybackTiming::RenderedByDevice, 0, 23.2);
  const std::unique_ptr<MixListener> tap = hearing.tap();
  const std::vector<float> block(2 * 1024, 0.1f);
  tap->heard(block.data(), 1024);
  hearing.hearUpTo(fromMillis(1000));
  ASSERT_EQ(heard.startMs.size(), 2u);
  EXPECT_NEAR(heard.startMs[0] + 1024 * kFrameMs, 1000 + 23.2, 1e-9);
  tap->heard(block.data(), 1024);
  tap->heard(block.data(), 1024);
  hearing.hearUpTo(fromMillis(1040));  // a little late: still on the same count
  ASSERT_EQ(heard.startMs.size(), 6u);
  expectContinuous(heard);
  hearing.hearUpTo(fromMillis(2000));  // nothing rendered meanwhile
  tap->heard(block.data(), 512);
  hearing.hearUpTo(fromMillis(2010));
  ASSERT_EQ(heard.startMs.size(), 7u);
  EXPECT_NEAR(heard.startMs[6] + 512 * kFrameMs, 2010 + 23.2, 1e-9) << "back on the clock";
  EXPECT_GT(heard.startMs[6], heard.startMs[5] + 512 * kFrameMs) << "a gap, never an overlap";
}

// SDL's dummy driver pulls the mix on its own thread; the engine's thread
// drains what it rendered as its clock moves.
TEST(PlaybackHearing, HearsWhatAnSdlDeviceRendersOnItsOwnThread) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  testsupport::TempDir dir;
  testfiles::writeWav(dir / "tone.wav", sine(441, 44100, 1, 2.0, 0.5));
  std::unique_ptr<MixerAudio> backend = MixerAudio::openDevice();
  ASSERT_TRUE(backend) << "SDL's dummy driver opens";
  Audio audio(std::move(backend));
  Heard heard;
  ASSERT_TRUE(audio.startHearingPlayback(into(heard)));
  ASSERT_TRUE(audio.playSample(dir / "tone.wav"));
  const auto start = std::chrono::steady_clock::now();
  const auto clockNow = [&] {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  };
  EXPECT_TRUE(eventually([&] {
    audio.advanceTo(clockNow());
    return heard.frames.size() > 44100 / 2;
  }));
  audio.stopHearingPlayback();
  expectContinuous(heard);
  EXPECT_GT(heard.startMs.front(), 0.0);
  const float peak = *std::max_element(heard.frames.begin(), heard.frames.end());
  EXPECT_NEAR(peak, 0.25f, 0.01f) << "the tone at the mixer's headroom";
}

}  // namespace
}  // namespace engine
