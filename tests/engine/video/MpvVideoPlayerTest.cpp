#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "engine/video/MpvOutput.h"
#include "engine/video/MpvVideoPlayer.h"

namespace engine {
namespace {

const std::filesystem::path dataDir = NIMBREL_TEST_DATA_DIR;

std::size_t openDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// Plays the file on the desktop's player and lets real time pass, as mpv
// runs in real time, until the end is reported; false when it never is.
bool playToTheEnd(MpvVideoPlayer& player, Scheduler& scheduler, const std::filesystem::path& file) {
  bool ended = false;
  player.play(file, [&ended] { ended = true; });
  for (int frame = 0; frame < 1000 && !ended; ++frame) {  // at most about 10 s
    scheduler.advanceBy(1000.0 / 60);
    ::usleep(10'000);
  }
  return ended;
}

TEST(MpvGpuContext, FollowsTheWindowSystemAndIsNoneWithoutOne) {
  EXPECT_EQ(mpvGpuContextFor("x11"), "x11egl");
  EXPECT_EQ(mpvGpuContextFor("wayland"), "wayland");
  for (const char* none : {"dummy", "offscreen", ""}) EXPECT_EQ(mpvGpuContextFor(none), std::nullopt) << none;
}

TEST(MpvOutputs, TheGpuThenItsSoftwarePathThenNoOpenGlAtAll) {
  const std::vector<MpvOutput> x11 = mpvOutputsFor("x11");
  ASSERT_EQ(x11.size(), 3u);
  EXPECT_EQ(x11[0].vo, "gpu");
  EXPECT_EQ(x11[0].gpuContext, "x11egl");
  EXPECT_FALSE(x11[0].software);
  EXPECT_EQ(x11[1].vo, "gpu");
  EXPECT_EQ(x11[1].gpuContext, "x11egl");
  EXPECT_TRUE(x11[1].software);
  EXPECT_EQ(x11[2].vo, "x11");
  const std::vector<MpvOutput> wayland = mpvOutputsFor("wayland");
  ASSERT_EQ(wayland.size(), 3u);
  EXPECT_EQ(wayland[0].gpuContext, "wayland");
  EXPECT_TRUE(wayland[1].software);
  EXPECT_EQ(wayland[2].vo, "wlshm");
  EXPECT_TRUE(mpvOutputsFor("dummy").empty());
}

// Where no output can show the picture, the play still ends and the debug
// log says why.
TEST(MpvVideoPlayer, APlayNothingCanShowEndsAndTheDebugLogSaysWhy) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  for (const char* windowSystem : {"x11", "dummy"}) {
    SCOPED_TRACE(windowSystem);
    Scheduler scheduler;
    MpvVideoPlayer player(scheduler, windowSystem);
    std::ostringstream log;
    player.setDebugLog(&log);
    ASSERT_TRUE(playToTheEnd(player, scheduler, dataDir / "tiny.mp4"));
    EXPECT_FALSE(player.isPlaying());
    const std::string line = log.str();
    EXPECT_EQ(line.rfind("videos: cannot show " + (dataDir / "tiny.mp4").string() + ": ", 0), 0u) << line;
    EXPECT_GT(line.size(), ("videos: cannot show " + (dataDir / "tiny.mp4").string() + ": \n").size()) << line;
    EXPECT_EQ(line.back(), '\n');
  }
}

// With no display a video cannot show its picture, so every play fails; each
// failed play used to leave a pipe open inside libmpv.
TEST(MpvVideoPlayer, PlaysThatCannotShowAnythingLeaveNoDescriptorOpen) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  for (const char* windowSystem : {"x11", "wayland", "dummy"}) {
    for (const char* name : {"tiny.mp4", "broken.mp4", "missing.mp4"}) {
      SCOPED_TRACE(std::string(windowSystem) + " " + name);
      Scheduler scheduler;
      MpvVideoPlayer player(scheduler, windowSystem);
      // The first play may open what libraries keep for the whole process.
      ASSERT_TRUE(playToTheEnd(player, scheduler, dataDir / name));
      const std::size_t before = openDescriptors();
      for (int tap = 0; tap < 10; ++tap) ASSERT_TRUE(playToTheEnd(player, scheduler, dataDir / name));
      EXPECT_FALSE(player.isPlaying());
      EXPECT_EQ(openDescriptors(), before);
    }
  }
}

}  // namespace
}  // namespace engine
