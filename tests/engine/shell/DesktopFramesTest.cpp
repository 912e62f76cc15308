// The app in a real X window, on the software renderer and on OpenGL: a
// still screen shows exactly what a whole frame holds, and costs no frames.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/ScreenPictures.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using testsupport::haveCommand;
using testsupport::loadRgb;
using testsupport::Picture;

// Running totals from one state dump; the test works with the difference between two of them.
struct Frames {
  double time = 0;
  std::uint64_t presented = 0;
  std::uint64_t unchanged = 0;
};

Frames framesIn(const fs::path& dump) {
  std::ifstream in(dump);
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  // A missing or malformed dump gives zeros instead of an exception, and the test's checks on time
  // and presented then fail.
  if (j.is_discarded() || !j.contains("frames")) return {};
  return {j.value("time", 0.0), j["frames"].value("presented", std::uint64_t{0}),
          j["frames"].value("unchanged", std::uint64_t{0})};
}

// Differences per colour channel, on the scale 0 to 255: the greatest one, and the mean over all
// channels of all pixels.
struct PictureDifference {
  int largest = 0;
  double meanOff = 0;
};

// Both pictures need three bytes per pixel and the same size, since only a's size bounds the
// loops; the caller asserts the sizes first. Each row is found by its own surface's pitch, because
// rows may be padded.
PictureDifference compare(const SDL_Surface* a, const SDL_Surface* b) {
  PictureDifference d;
  long total = 0;
  for (int y = 0; y < a->h; ++y) {
    const auto* pa = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
    const auto* pb = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
    for (int x = 0; x < a->w * 3; ++x) {
      const int off = std::abs(int{pa[x]} - int{pb[x]});
      d.largest = std::max(d.largest, off);
      total += off;
    }
  }
  // At 1024x768 this divides by 2359296 channels, so a mean of 0.05 allows a total difference of
  // about 118000.
  d.meanOff = static_cast<double>(total) / (a->w * a->h * 3.0);
  return d;
}

class DesktopFrames : public ::testing::TestWithParam<const char*> {};

// Through the menu to the help screen, which holds still: the app's own
// whole frame of it, the window as the X server shows it, and the frame
// counts over a second of stillness.
TEST_P(DesktopFrames, AStillScreenShowsTheWholeFrameAndIsNotDrawnAgain) {
  if (!haveCommand("xvfb-run") || !haveCommand("import") || !haveCommand("xdotool")) {
    GTEST_SKIP() << "needs xvfb-run, ImageMagick's import and xdotool";
  }
  testsupport::TempDir dir;
  const fs::path canvas = dir.path() / "canvas.png";
  const fs::path window = dir.path() / "window.png";
  const fs::path before = dir.path() / "before.json";
  const fs::path after = dir.path() / "after.json";
  std::ofstream(dir.path() / "script.txt")
      << "wait 1500\nexpect-scene mainmenu\ntap butHelp\nwait 2500\n"
      << "expect-scene help\nscreenshot " << canvas.string() << "\ndump " << before.string() << "\nwait 1000\ndump "
      << after.string() << "\nwait 60000\nquit\n";
  std::ofstream(dir.path() / "run.sh")
      << "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=" << GetParam() << " '" NIMBREL_APP_BINARY
      << "' --window 1024x768 --data-dir '" << (dir.path() / "data").string() << "' --script '"
      << (dir.path() / "script.txt").string()
      << "' &\n"
         "app=$!\n"
         "i=0\n"
         "while [ ! -s '"
      << after.string()
      << "' ] && [ $i -lt 900 ] && kill -0 $app 2> /dev/null; do sleep 0.1; i=$((i + 1)); done\n"
         "import -window \"$(xdotool search --name Nimbrel | head -1)\" '"
      << window.string()
      << "'\n"
         "status=$?\n"
         "kill $app 2> /dev/null\n"
         "wait $app\n"
         "exit $status\n";
  const std::string command = "xvfb-run -a -s '-screen 0 1280x1024x24' sh '" + (dir.path() / "run.sh").string() +
                              "' > '" + (dir.path() / "log.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << "see " << (dir.path() / "log.txt");

  const Frames a = framesIn(before);
  const Frames b = framesIn(after);
  ASSERT_GT(b.time, a.time);
  // Real time on a shared machine: how many frames a loaded machine draws
  // is no measure here, only that the screens were shown and that a still
  // one is not shown again while frames go on ticking.
  EXPECT_GE(a.presented, 2U) << "the menu and the help screen were shown";
  EXPECT_LE(b.presented - a.presented, 1U) << "a still screen is not shown again";
  EXPECT_GE(b.unchanged - a.unchanged, 10U) << "frames still tick";

  const Picture flat = loadRgb(canvas);
  const Picture seen = loadRgb(window);
  ASSERT_TRUE(flat && seen);
  ASSERT_EQ(seen->w, flat->w);
  ASSERT_EQ(seen->h, flat->h);
  const PictureDifference d = compare(flat.get(), seen.get());
  // OpenGL filters and blends a little differently from the software renderer.
  const bool software = std::string(GetParam()) == "software";
  EXPECT_LE(d.largest, software ? 2 : 64) << "mean " << d.meanOff;
  EXPECT_LT(d.meanOff, software ? 0.05 : 1.5);
}

// The driver's name also becomes the end of the test's name, where gtest takes only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Renderers, DesktopFrames, ::testing::Values("software", "opengl", "opengles2"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
