// The desktop's road: an SDL audio device (SDL's dummy driver here, which
// takes the mix on its own thread and plays nothing) pulls the mixer while
// the main thread starts and stops sounds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/audio/MixerAudio.h"
#include "engine/audio/SoundFiles.h"
#include "support/Eventually.h"
#include "support/TempDir.h"

namespace engine {
namespace {

using testsupport::eventually;

TEST(AudioDevice, PullsTheMixOnItsOwnThreadWhileSoundsStartAndStop) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  testsupport::TempDir dir;
  testfiles::writeWav(dir / "short.wav", testfiles::sine(440, 22050, 1, 0.05, 0.5));
  testfiles::writeOgg(dir / "track.ogg", testfiles::sine(220, 22050, 2, 0.5, 0.3));
  std::unique_ptr<MixerAudio> backend = MixerAudio::openDevice();
  ASSERT_TRUE(backend) << "SDL's dummy driver opens";
  Audio audio(std::move(backend));
  auto track = audio.loadStream(dir / "track.ogg");
  ASSERT_TRUE(track);
  ASSERT_TRUE(audio.play(*track, 1, -1));
  std::vector<VoiceId> voices;
  for (int i = 0; i < 20; ++i) {
    const auto voice = audio.playSample(dir / "short.wav", -6, i % 3 - 1.0);
    ASSERT_TRUE(voice);
    voices.push_back(*voice);
    if (i % 4 == 0) audio.stopVoice(*voice);
  }
  EXPECT_TRUE(eventually([&] {
    return std::none_of(voices.begin(), voices.end(), [&](VoiceId v) { return audio.sounding(v); });
  })) << "the device played every sample to its end";
  audio.holdAll();
  EXPECT_EQ(audio.state(1), ChannelState::Paused);
  audio.resumeHeld();
  EXPECT_EQ(audio.state(1), ChannelState::Playing);
  EXPECT_EQ(audio.voices().size(), 21u);
  EXPECT_EQ(audio.voices()[1].state, VoiceState::Stopped);
  EXPECT_EQ(audio.voices()[2].state, VoiceState::Ended);
}

}  // namespace
}  // namespace engine
