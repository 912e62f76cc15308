// The videos screen's training video in a real X window, photographed from
// the screen while it plays: the picture on the screen is a frame of the
// video, not the app, also where mpv's GPU output cannot start.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/ScreenPictures.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const fs::path video = fs::path(NIMBREL_RESOURCE_DIR) / "videos" / "gettingstarted.mp4";

using testsupport::haveCommand;
using testsupport::loadRgb;
using testsupport::Picture;

// The share of pixels of two pictures of one size that differ by more than
// a scaling and compression blur in some channel, read on every other row
// and column; 1 when the sizes differ.
double differingShare(const SDL_Surface* a, const SDL_Surface* b) {
  if (a->w != b->w || a->h != b->h) return 1;
  long differing = 0;
  for (int y = 0; y < a->h; y += 2) {
    const auto* pa = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
    const auto* pb = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
    for (int i = 0; i < a->w * 3; i += 6) {
      for (int c = 0; c < 3; ++c) {
        if (std::abs(pa[i + c] - pb[i + c]) > 24) {
          ++differing;
          break;
        }
      }
    }
  }
  return static_cast<double>(differing) / ((a->w / 2) * (a->h / 2));
}

// How the machine's graphics are set up for the run.
struct Machine {
  const char* name;
  const char* environment;
};

class DesktopVideo : public testing::TestWithParam<Machine> {};

// Opens the videos screen under Xvfb, photographs it (the app's own
// screenshot), taps the first video and photographs the screen once a second
// for up to ten seconds; the shots are shot1.png... in `dir`.
bool runVideo(const fs::path& dir, const std::string& environment) {
  const fs::path canvas = dir / "videos.png";
  std::ofstream(dir / "script.txt") << "wait 500\ntap butVideos\nwait 1000\nexpect-scene videos\nscreenshot "
                                    << canvas.string() << "\ntap butGettingStarted\nwait 30000\nquit\n";
  std::ofstream(dir / "run.sh") << environment << " SDL_VIDEODRIVER=x11 '" NIMBREL_APP_BINARY "' --data-dir '"
                                << (dir / "data").string() << "' --script '" << (dir / "script.txt").string()
                                << "' &\n"
                                   "app=$!\n"
                                   "i=0\n"
                                   "while [ ! -s '"
                                << canvas.string()
                                << "' ] && [ $i -lt 900 ] && kill -0 $app 2> /dev/null; do sleep 0.1; i=$((i + 1)); "
                                   "done\n"
                                   "for n in 1 2 3 4 5 6 7 8 9 10; do sleep 1; import -window root '"
                                << (dir / "shot").string()
                                << "'$n.png; done\n"
                                   "kill $app 2> /dev/null\n"
                                   // What the app leaves at its end is not this test's
                                   // concern (system graphics libraries leak under the
                                   // sanitizers): the picture is.
                                   "wait $app\n"
                                   "echo app ended with $?\n"
                                   "exit 0\n";
  const std::string command = "xvfb-run -a -s '-screen 0 1024x768x24' sh '" + (dir / "run.sh").string() + "' > '" +
                              (dir / "log.txt").string() + "' 2>&1";
  return std::system(command.c_str()) == 0 && fs::exists(canvas);
}

TEST_P(DesktopVideo, TheScreenShowsTheVideosFrames) {
  if (!haveCommand("xvfb-run") || !haveCommand("import") || !haveCommand("ffmpeg")) {
    GTEST_SKIP() << "needs xvfb-run, ImageMagick's import and ffmpeg";
  }
  ASSERT_TRUE(fs::exists(video));
  testsupport::TempDir dir;
  // Two frames a second of the video's first half minute, at the screen's size.
  const std::string extract = "ffmpeg -v error -t 30 -i '" + video.string() + "' -vf fps=2,scale=1024:768 '" +
                              (dir.path() / "frame%03d.png").string() + "'";
  ASSERT_EQ(std::system(extract.c_str()), 0);
  std::vector<Picture> frames;
  for (int n = 1; fs::exists(dir.path() / ("frame" +
                                           std::string(n < 10    ? "00"
                                                       : n < 100 ? "0"
                                                                 : "") +
                                           std::to_string(n) + ".png"));
       ++n) {
    frames.push_back(loadRgb(dir.path() / ("frame" +
                                           std::string(n < 10    ? "00"
                                                       : n < 100 ? "0"
                                                                 : "") +
                                           std::to_string(n) + ".png")));
    ASSERT_TRUE(frames.back());
  }
  ASSERT_GT(frames.size(), 20u);

  ASSERT_TRUE(runVideo(dir.path(), GetParam().environment)) << "see " << (dir.path() / "log.txt");
  const Picture videos = loadRgb(dir.path() / "videos.png");
  ASSERT_TRUE(videos);
  int shown = 0;
  double closest = 1;
  for (int n = 1; n <= 10; ++n) {
    const Picture shot = loadRgb(dir.path() / ("shot" + std::to_string(n) + ".png"));
    ASSERT_TRUE(shot) << n;
    double best = 1;
    for (const Picture& frame : frames) best = std::min(best, differingShare(shot.get(), frame.get()));
    closest = std::min(closest, best);
    // A frame of the video, and not the videos screen left as it was.
    if (best < 0.03 && differingShare(shot.get(), videos.get()) > 0.2) ++shown;
  }
  EXPECT_GE(shown, 3) << "closest shot differs from every frame in " << closest * 100 << " % of its pixels; see "
                      << (dir.path() / "log.txt");
}

INSTANTIATE_TEST_SUITE_P(Machines, DesktopVideo,
                         testing::Values(Machine{"AsItIs", ""},
                                         // No EGL vendor: mpv's GPU output cannot start.
                                         Machine{"WithoutEgl", "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json"}),
                         [](const testing::TestParamInfo<Machine>& machine) {
                           return std::string(machine.param.name);
                         });

}  // namespace
