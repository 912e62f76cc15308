// Where a channel's stream is in its own time, read every frame in virtual
// time against what its start, tempo, pauses and loop make it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "MixHarness.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/TempoStage.h"

namespace engine {
namespace {

constexpr double kLoopSeconds = 3.0;
constexpr double kRate = 44100;
// A pause is heard that long after it is asked for: the limiter's look-ahead
// and then the fade out; a resume after the look-ahead.
const double kPauseFrames = static_cast<double>(Mixer::kLookahead) + std::ceil(Mixer::kFadeMs * kRate / 1000) - 1;
const double kResumeFrames = static_cast<double>(Mixer::kLookahead);
// Within a frame or two of the stream's own time.
constexpr double kFrames = 3.0 / kRate;

std::filesystem::path loop(const MixHarness& mix) {
  return mix.ogg("loop.ogg", testfiles::sine(220, 22050, 2, kLoopSeconds, 0.3));
}

double wrapped(double seconds) { return std::fmod(seconds, kLoopSeconds); }

TEST(StreamSeconds, NothingWhileTheChannelHasNothingPlayingOrPaused) {
  MixHarness mix;
  EXPECT_FALSE(mix.audio().streamSeconds(1));
  auto stream = mix.audio().loadStream(loop(mix));
  ASSERT_TRUE(stream);
  ASSERT_TRUE(mix.audio().play(*stream, 1, 1));
  mix.advanceToMs(500);
  EXPECT_TRUE(mix.audio().streamSeconds(1));
  EXPECT_FALSE(mix.audio().streamSeconds(2));
  mix.audio().pause(1);
  mix.advanceToMs(600);
  EXPECT_TRUE(mix.audio().streamSeconds(1));
  mix.audio().stop(1);
  EXPECT_FALSE(mix.audio().streamSeconds(1));
  ASSERT_TRUE(mix.audio().play(*stream, 1, 1));
  mix.advanceToMs(4000);
  EXPECT_FALSE(mix.audio().streamSeconds(1)) << "a stream that has run out";
}

struct Run {
  const char* what;
  double tempo;
};

class StreamTime : public ::testing::TestWithParam<Run> {};

// Played from 0.25 s, paused at 2.0 s for 3.3 s, on past the loop's end.
TEST_P(StreamTime, RunsExactlyByTheTempoStandsStillInAPauseAndWrapsAtTheLoop) {
  const double tempo = GetParam().tempo;
  MixHarness mix;
  auto stream = mix.audio().loadStream(loop(mix));
  ASSERT_TRUE(stream);
  mix.audio().setTempo(1, tempo);
  mix.advanceToMs(250);
  const double start = static_cast<double>(MixHarness::frameAt(mix.clock().now()));
  ASSERT_TRUE(mix.audio().play(*stream, 1));
  double pausedAt = 0, resumedAt = 0;
  double last = -1;
  int wraps = 0;
  for (int frame = 16; frame <= 60 * 12; ++frame) {
    const double ms = frame * 1000.0 / 60;
    if (frame == 120) {
      mix.audio().pause(1);
      pausedAt = static_cast<double>(MixHarness::frameAt(mix.clock().now()));
    }
    if (frame == 120 + 198) {
      mix.audio().resume(1);
      resumedAt = static_cast<double>(MixHarness::frameAt(mix.clock().now()));
    }
    mix.advanceToMs(ms);
    const double now = static_cast<double>(MixHarness::frameAt(mix.clock().now()));
    double played = now - start;
    if (pausedAt > 0) {
      const double stoppedAt = pausedAt + kPauseFrames;
      played = std::min(now, stoppedAt) - start;
      if (resumedAt > 0 && now > resumedAt + kResumeFrames) played += now - (resumedAt + kResumeFrames);
    }
    const auto seconds = mix.audio().streamSeconds(1);
    ASSERT_TRUE(seconds) << ms;
    // Stretched, the music heard runs the lead ahead, which comes in over
    // the first output sequence.
    const double lead =
        tempo == 1.0 ? 0 : kTempoLeadSeconds * (1 - tempo) * std::min(1.0, played / (kTempoLeadSeconds * kRate));
    EXPECT_NEAR(*seconds, wrapped(played * tempo / kRate + lead), kFrames) << GetParam().what << " at " << ms << " ms";
    if (*seconds < last) ++wraps;
    EXPECT_TRUE(*seconds >= last || last > kLoopSeconds - 0.05) << "back from " << last << " to " << *seconds;
    last = *seconds;
  }
  EXPECT_GE(wraps, 1) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Tempos, StreamTime,
                         ::testing::Values(Run{"as recorded", 1.0}, Run{"slow", 0.5}, Run{"slower", 0.8},
                                           Run{"fast", 1.5}),
                         [](const auto& info) {
                           return std::string(info.param.what == std::string("as recorded") ? "AsRecorded"
                                                                                            : info.param.what);
                         });

TEST(StreamTime, ThroughATempoChangeRunsAtOneThenTheOtherWithNoJump) {
  MixHarness mix;
  auto stream = mix.audio().loadStream(loop(mix));
  ASSERT_TRUE(stream);
  ASSERT_TRUE(mix.audio().play(*stream, 1));
  constexpr int kChange = 90;
  const double start = 0;
  double changeFrame = 0;
  std::vector<std::pair<double, double>> read;  // mix frame, stream seconds
  for (int frame = 1; frame <= 60 * 5; ++frame) {
    if (frame == kChange) {
      mix.audio().setTempo(1, 0.6);
      changeFrame = static_cast<double>(MixHarness::frameAt(mix.clock().now()));
    }
    mix.advanceToMs(frame * 1000.0 / 60);
    read.emplace_back(static_cast<double>(MixHarness::frameAt(mix.clock().now())), *mix.audio().streamSeconds(1));
  }
  EXPECT_DOUBLE_EQ(mix.audio().tempo(1), 0.6);
  // Before the change it runs as recorded; from some frame of the mix at
  // most 0.1 s after it, at 0.6 of that, on from where it was.
  const auto before = [&](double frame) { return (frame - start) / kRate; };
  double switched = -1;
  for (double f = changeFrame; f <= changeFrame + 0.1 * kRate; f += 1) {
    bool fits = true;
    for (const auto& [frame, seconds] : read) {
      const double expected = frame <= f ? before(frame) : before(f) + 0.6 * (frame - f) / kRate;
      if (std::fabs(wrapped(expected) - seconds) > kFrames) {
        fits = false;
        break;
      }
    }
    if (fits) {
      switched = f;
      break;
    }
  }
  EXPECT_GE(switched, changeFrame) << "no single switch frame within 0.1 s explains the times read";
  if (switched >= 0) RecordProperty("switchMs", std::to_string((switched - changeFrame) / kRate * 1000));
}

// How long a pass of each stream is, in frames of its own rate, told by
// its decoder when it is loaded (an Ogg file's last granule position) and
// the same while it plays; nothing for a stream that is gone or is another
// Audio's.
TEST(StreamLength, IsWhatOnePassOfTheFileDecodesTo) {
  MixHarness mix;
  struct Made {
    std::filesystem::path file;
    double frames;
    int rate;
  };
  const std::vector<Made> files{
      {mix.ogg("track.ogg", testfiles::sine(220, 22050, 1, 3, 0.3)), 3 * 22050, 22050},
      {mix.ogg("cut.ogg", testfiles::constant(0.2F, 22050, 1, 22050 + 7)), 22050 + 7, 22050},
      {mix.ogg("stereo.ogg", testfiles::constant(0.2F, 44100, 2, 1001)), 1001, 44100},
      {mix.wav("short.wav", testfiles::constant(0.2F, 48000, 1, 4800)), 4800, 48000},
  };
  for (const Made& made : files) {
    auto stream = mix.audio().loadStream(made.file);
    ASSERT_TRUE(stream) << made.file;
    EXPECT_DOUBLE_EQ(mix.audio().lengthSeconds(*stream).value_or(-1), made.frames / made.rate) << made.file;
    ASSERT_TRUE(mix.audio().play(*stream, 1, -1));
    mix.clock().advanceBy(500);
    EXPECT_DOUBLE_EQ(mix.audio().lengthSeconds(*stream).value_or(-1), made.frames / made.rate) << made.file;
    mix.audio().release(*stream);
    EXPECT_FALSE(mix.audio().lengthSeconds(*stream)) << "a released stream";
  }
  MixHarness other;
  const auto elsewhere = other.audio().loadStream(files[0].file);
  ASSERT_TRUE(elsewhere);
  EXPECT_FALSE(mix.audio().lengthSeconds(*elsewhere)) << "another Audio's stream";
  EXPECT_TRUE(other.audio().lengthSeconds(*elsewhere));
}

}  // namespace
}  // namespace engine
