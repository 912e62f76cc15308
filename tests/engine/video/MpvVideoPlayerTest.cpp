#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "engine/video/MpvLibrary.h"
#include "engine/video/MpvOutput.h"
#include "engine/video/MpvVideoPlayer.h"
#include "support/BoundedChild.h"
#include "support/OddFiles.h"
#include "support/TempDir.h"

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

// Whether libmpv is in the process, asked without loading it.
bool libmpvIsLoaded() {
  void* handle = ::dlopen(MpvLibrary::defaultName(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle) ::dlclose(handle);
  return handle != nullptr;
}

// Read before any test runs: whether the program was linked with it.
const bool libmpvLoadedAtStart = libmpvIsLoaded();

TEST(MpvLibrary, TheBuildsLibmpvLoadsWithEveryFunction) {
  const MpvLibraryLoad load = MpvLibrary::load(MpvLibrary::defaultName());
  ASSERT_TRUE(load.library) << load.error;
  EXPECT_EQ(load.error, "");
  const MpvFunctions& f = load.library->functions();
  EXPECT_TRUE(f.create && f.setOptionString && f.initialize && f.terminateDestroy && f.command && f.waitEvent &&
              f.requestLogMessages && f.observeProperty);
}

TEST(MpvLibrary, ALibraryThatIsNotThereOrIsNotLibmpvIsAnErrorThatSaysWhy) {
  struct Library {
    const char* name;
    const char* reason;
  };
  for (const Library& l : {Library{"libmpv-absent.so.2", "libmpv-absent.so.2: cannot open shared object file"},
                           Library{"libm.so.6", "undefined symbol: mpv_client_api_version"}}) {
    const MpvLibraryLoad load = MpvLibrary::load(l.name);
    EXPECT_FALSE(load.library) << l.name;
    EXPECT_NE(load.error.find(l.reason), std::string::npos) << load.error;
  }
}

TEST(MpvVideoPlayer, LibmpvIsLoadedWhenAFileIsFirstPlayedWhereItCanBeShown) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  ASSERT_FALSE(libmpvLoadedAtStart) << "linked into the program";
  if (libmpvIsLoaded()) GTEST_SKIP() << "an earlier test in this process loaded it";
  Scheduler scheduler;
  MpvVideoPlayer nowhere(scheduler, "dummy");
  MpvVideoPlayer player(scheduler, "x11");
  EXPECT_FALSE(libmpvIsLoaded());
  ASSERT_TRUE(playToTheEnd(nowhere, scheduler, dataDir / "tiny.mp4"));
  EXPECT_FALSE(libmpvIsLoaded()) << "with no window system nothing could be shown";
  ASSERT_TRUE(playToTheEnd(player, scheduler, dataDir / "tiny.mp4"));
  EXPECT_TRUE(libmpvIsLoaded());
}

// Without libmpv (not installed, or something else under its name) every
// play ends on the next timer pass and the debug log says why.
TEST(MpvVideoPlayer, WithoutLibmpvEveryPlayEndsAtOnceAndTheDebugLogSaysWhy) {
  for (const char* library : {"libmpv-absent.so.2", "libm.so.6"}) {
    SCOPED_TRACE(library);
    Scheduler scheduler;
    MpvVideoPlayer player(scheduler, "x11", library);
    std::ostringstream log;
    player.setDebugLog(&log);
    const auto file = dataDir / "tiny.mp4";
    for (int play = 1; play <= 2; ++play) {
      int ended = 0;
      player.play(file, [&ended] { ++ended; });
      EXPECT_FALSE(player.isPlaying());
      EXPECT_EQ(ended, 0) << "never inside play";
      scheduler.advanceBy(0);
      EXPECT_EQ(ended, 1);
    }
    const std::string line = "videos: cannot show " + file.string() + ": libmpv could not be loaded: ";
    std::istringstream lines(log.str());
    int count = 0;
    for (std::string got; std::getline(lines, got); ++count) {
      EXPECT_EQ(got.rfind(line, 0), 0u) << got;
      EXPECT_NE(got.find(library), std::string::npos) << got;
    }
    EXPECT_EQ(count, 2);
  }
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

class NonRegularVideo : public ::testing::TestWithParam<testsupport::oddfiles::OddFile> {};

// Handed a FIFO, mpv would wait in it for a writer and the player's close
// would wait for mpv for ever. In a child that an alarm ends, a play of what
// is no regular file ends at once and the debug log says why.
TEST_P(NonRegularVideo, EndsAtOnceAndTheDebugLogSaysWhy) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  testsupport::TempDir dir;
  const std::filesystem::path file = dir / "video.mp4";
  ASSERT_NO_FATAL_FAILURE(GetParam().make(file));
  const std::optional<int> status = testsupport::exitStatusInChild(
      [&file] {
        Scheduler scheduler;
        MpvVideoPlayer player(scheduler, "x11");
        std::ostringstream log;
        player.setDebugLog(&log);
        if (!playToTheEnd(player, scheduler, file)) return 1;
        const std::string why = "videos: cannot show " + file.string() + ": no regular file that can be read\n";
        return log.str() == why ? 0 : 2;
      },
      30);
  ASSERT_TRUE(status.has_value()) << "blocked on the " << GetParam().label << " (or crashed)";
  EXPECT_EQ(*status, 0) << "1: never ended, 2: the debug log does not say why";
}

INSTANTIATE_TEST_SUITE_P(Kinds, NonRegularVideo, ::testing::ValuesIn(testsupport::oddfiles::kInPlaceOfAFile),
                         [](const auto& test) { return std::string(test.param.label); });

}  // namespace
}  // namespace engine
