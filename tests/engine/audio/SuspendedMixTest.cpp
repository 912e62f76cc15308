// Going to the background silences every sound; coming back, each carries
// on from where it was.
#include <gtest/gtest.h>

#include <span>

#include "MixHarness.h"
#include "engine/audio/Mixer.h"
#include "support/ToneMeasure.h"

namespace engine {
namespace {

using testfiles::sine;

struct Heard {
  std::vector<float> left;   // the stream: a stereo tone on its left side
  std::vector<float> right;  // the sample, panned right
  std::vector<VoiceRecord> whileAway;
  std::vector<VoiceRecord> afterwards;
};

Heard play(bool suspend) {
  MixHarness mix;
  auto stream = mix.audio().loadStream(mix.ogg("track.ogg", sine(300, 22050, 2, 3.0, 0.5, 1)));
  const auto sample = mix.wav("long.wav", sine(500, 44100, 1, 3.0, 0.5));
  mix.record();
  Heard run;
  if (!stream || !mix.audio().play(*stream, 1, -1) || !mix.audio().playSample(sample, 0, 1)) return run;
  if (suspend) {
    mix.advanceToMs(500);
    mix.engine().deliver(AppEvent::Suspend);
    mix.advanceToMs(1500);
    run.whileAway = mix.audio().voices();
    mix.engine().deliver(AppEvent::Resume);
    run.afterwards = mix.audio().voices();
  }
  mix.advanceToMs(suspend ? 2500 : 1500);
  auto heard = mix.recording();
  run.left = std::move(heard.left);
  run.right = std::move(heard.right);
  return run;
}

TEST(SuspendedMix, IsSilentWhileAwayAndCarriesOnWhereItWas) {
  const Heard away = play(true);
  const Heard straight = play(false);
  ASSERT_FALSE(away.left.empty());
  ASSERT_FALSE(straight.left.empty());
  const std::size_t suspendedAt = 22050;
  const std::size_t resumedAt = 66150;
  const auto fade = static_cast<std::size_t>(Mixer::kFadeMs * 44.1) + 1;
  // A pause reaches the mix after the limiter's look-ahead, a resume too.
  const std::size_t late = Mixer::kLookahead;
  for (const auto* side : {&away.left, &away.right}) {
    const auto gone = std::span<const float>(*side).subspan(suspendedAt + late + fade, resumedAt - suspendedAt - fade);
    EXPECT_EQ(testsupport::peak(gone), 0.0) << "silent from the suspend to the resume";
  }
  // Each voice faded out over `fade` frames and was read no further, so it
  // resumes from the frame after the fade; past the fade in, the two runs
  // are the same sound.
  const std::size_t from = resumedAt + late + fade;
  const std::size_t same = suspendedAt + late + fade + fade;
  double largestDifference = 0;
  for (std::size_t i = 0; i < 22050; ++i) {
    largestDifference = std::max<double>(largestDifference, std::fabs(away.left[from + i] - straight.left[same + i]));
    largestDifference = std::max<double>(largestDifference, std::fabs(away.right[from + i] - straight.right[same + i]));
  }
  EXPECT_LE(largestDifference, 1.5 / 32767);
  EXPECT_GT(testsupport::peak(std::span<const float>(away.left).subspan(from, 22050)), 0.2) << "the stream";
  EXPECT_GT(testsupport::peak(std::span<const float>(away.right).subspan(from, 22050)), 0.2) << "the sample";

  ASSERT_EQ(away.whileAway.size(), 2u);
  EXPECT_EQ(away.whileAway[0].state, VoiceState::Paused);
  EXPECT_EQ(away.whileAway[1].state, VoiceState::Paused);
  ASSERT_EQ(away.afterwards.size(), 2u);
  EXPECT_EQ(away.afterwards[0].state, VoiceState::Playing);
  EXPECT_EQ(away.afterwards[1].state, VoiceState::Playing);
}

}  // namespace
}  // namespace engine
