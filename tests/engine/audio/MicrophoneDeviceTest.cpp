// The desktop's road: SDL's capture device (its disk driver here, which
// reads the "captured" sound from a raw file on SDL's own thread), handed
// to the listener on the thread that moves the clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <span>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/SdlMicrophone.h"
#include "support/TempDir.h"

namespace engine {
namespace {

// Opens a real SDL capture device, with the driver chosen through environment variables, under an
// Audio that has no playback backend. The first test writes a tone as raw floats for the disk
// driver to capture, then moves Audio's clock by the real time elapsed until the listener has
// received it all. The variables are set before the microphone is made, and each test ends by
// choosing the dummy driver, since the environment belongs to the whole process.
TEST(MicrophoneDevice, HandsWhatSdlCapturesToTheClocksThreadInOrder) {
  testsupport::TempDir dir;
  std::vector<float> captured(44100 / 5);
  for (std::size_t i = 0; i < captured.size(); ++i) {
    captured[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / 44100));
  }
  // The unnamed stream closes at the end of this statement, so the file is complete before SDL
  // opens it.
  std::ofstream(dir / "in.raw", std::ios::binary)
      .write(reinterpret_cast<const char*>(captured.data()), static_cast<std::streamsize>(captured.size() * 4));
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILEIN", (dir / "in.raw").c_str(), 1);
  ::setenv("SDL_DISKAUDIOFILE", (dir / "out.raw").c_str(), 1);

  Audio audio(nullptr);
  audio.useMicrophone(std::make_unique<SdlMicrophone>());
  std::vector<float> heard;
  std::vector<double> starts;
  bool onOtherThread = false;
  const auto engineThread = std::this_thread::get_id();
  ASSERT_TRUE(audio.startListening([&](std::span<const float> mono, double startMs) {
    onOtherThread = onOtherThread || std::this_thread::get_id() != engineThread;
    // Blocks must join without gaps: after 441 frames the next starts 10 ms after the first. heard
    // still holds only the earlier blocks here, as the insert comes last.
    if (!starts.empty()) EXPECT_DOUBLE_EQ(startMs, starts.front() + static_cast<double>(heard.size()) * 1000 / 44100);
    starts.push_back(startMs);
    heard.insert(heard.end(), mono.begin(), mono.end());
  })) << "SDL's disk driver opens for capture";
  const auto begun = std::chrono::steady_clock::now();
  // Without a limit, a device that delivered nothing would hang the test; this way the size check
  // fails instead.
  const auto giveUp = begun + std::chrono::seconds(20);
  while (heard.size() < captured.size() && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto elapsed = std::chrono::steady_clock::now() - begun;
    audio.advanceTo(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
  }
  audio.stopListening();
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_FALSE(onOtherThread);
  // Capture may run past the tone, so only the beginning is compared, and std::equal needs heard
  // to be at least that long.
  ASSERT_GE(heard.size(), captured.size());
  EXPECT_TRUE(std::equal(captured.begin(), captured.end(), heard.begin()));
  EXPECT_GE(starts.front(), 0);
}

TEST(MicrophoneDevice, WithNoCaptureDeviceTheAppIsToldSo) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Audio audio(nullptr);
  audio.useMicrophone(std::make_unique<SdlMicrophone>());
  EXPECT_FALSE(audio.startListening([](std::span<const float>, double) {}));
  EXPECT_FALSE(audio.listening());
  EXPECT_EQ(audio.inputLevelDb(), -120);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace engine
