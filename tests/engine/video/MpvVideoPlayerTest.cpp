#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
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
