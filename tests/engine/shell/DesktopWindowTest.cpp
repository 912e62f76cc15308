// The app in a real X window of another shape than its canvas, photographed
// from the screen: black bars at the sides and a true picture between them.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/display/LetterboxFit.h"
#include "support/ScreenPictures.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 800;

using testsupport::haveCommand;
using testsupport::loadRgb;
using testsupport::Picture;

SDL_Color pixelAt(const SDL_Surface* s, int x, int y) {
  const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 3;
  return {p[0], p[1], p[2], 255};
}

bool isBlack(SDL_Color c) { return c.r <= 4 && c.g <= 4 && c.b <= 4; }

bool columnIsBlack(const SDL_Surface* s, int x) {
  for (int y = 0; y < s->h; ++y) {
    if (!isBlack(pixelAt(s, x, y))) return false;
  }
  return true;
}

// Columns of nothing but black from the left and from the right edge.
std::pair<int, int> barWidths(const SDL_Surface* s) {
  int left = 0;
  while (left < s->w && columnIsBlack(s, left)) ++left;
  int right = 0;
  while (right < s->w - left && columnIsBlack(s, s->w - 1 - right)) ++right;
  return {left, right};
}

struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

// The box of the avatar's bright gold and orange against the dark stage
// around it, searched within `area` (window pixels).
Box brightBox(const SDL_Surface* s, const engine::Bounds& area) {
  Box box{s->w, s->h, -1, -1};
  const int x0 = std::max(0, static_cast<int>(area.left));
  const int x1 = std::min(s->w - 1, static_cast<int>(area.right));
  const int y0 = std::max(0, static_cast<int>(area.top));
  const int y1 = std::min(s->h - 1, static_cast<int>(area.bottom));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (pixelAt(s, x, y).r <= 150) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

// Runs the app's menu in a window under Xvfb on a screen of this size and,
// once the menu is up, runs `look` (a shell command) while the app waits.
// False when any of it fails; its output is in log.txt.
bool runOnScreen(const fs::path& dir, int screenWidth, int screenHeight, const std::string& options,
                 const std::string& look, const std::string& environment = "") {
  const fs::path canvas = dir / "canvas.png";
  // The canvas screenshot says the menu is up.
  std::ofstream(dir / "script.txt") << "wait 500\nexpect-scene mainmenu\nscreenshot " << canvas.string()
                                    << "\nwait 60000\nquit\n";
  std::ofstream(dir / "run.sh")
      << environment << " SDL_VIDEODRIVER=x11 '" NIMBREL_APP_BINARY "' " << options << " --data-dir '"
      << (dir / "data").string() << "' --script '" << (dir / "script.txt").string()
      << "' &\n"
         "app=$!\n"
         "i=0\n"
         "while [ ! -s '"
      << canvas.string()
      << "' ] && [ $i -lt 900 ] && kill -0 $app 2> /dev/null; do sleep 0.1; i=$((i + 1)); done\n"
         "sleep 2\n"
      << look
      << "\n"
         "status=$?\n"
         "kill $app 2> /dev/null\n"
         "wait $app\n"
         "exit $status\n";
  const std::string command = "xvfb-run -a -s '-screen 0 " + std::to_string(screenWidth) + "x" +
                              std::to_string(screenHeight) + "x24' sh '" + (dir / "run.sh").string() + "' > '" +
                              (dir / "log.txt").string() + "' 2>&1";
  return std::system(command.c_str()) == 0 && fs::exists(canvas);
}

TEST(DesktopWindow, A16By10WindowShowsTheMenuUndistortedBetweenBlackBars) {
  if (!haveCommand("xvfb-run") || !haveCommand("import")) GTEST_SKIP() << "needs xvfb-run and ImageMagick's import";
  testsupport::TempDir dir;
  const fs::path canvas = dir.path() / "canvas.png";
  const fs::path window = dir.path() / "window.png";
  ASSERT_TRUE(runOnScreen(dir.path(), kWindowWidth, kWindowHeight,
                          "--window " + std::to_string(kWindowWidth) + "x" + std::to_string(kWindowHeight),
                          "import -window root '" + window.string() + "'"))
      << "see " << (dir.path() / "log.txt");
  const Picture shot = loadRgb(window);
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->w, kWindowWidth);
  ASSERT_EQ(shot->h, kWindowHeight);

  // 1280 - 800 * 4 / 3 = 213 columns of bars, split evenly.
  const auto [left, right] = barWidths(shot.get());
  EXPECT_GE(left, 105);
  EXPECT_LE(left, 108);
  EXPECT_GE(right, 105);
  EXPECT_LE(right, 108);
  EXPECT_NEAR(left + right, 213, 2);

  // The round avatar (canvas box 56..223 x 206..373) stays round.
  const engine::LetterboxFit fit = engine::fitCanvas(kWindowWidth, kWindowHeight, 1024, 768);
  const Picture flat = loadRgb(canvas);
  ASSERT_TRUE(flat);
  const Box drawn = brightBox(flat.get(), {30, 190, 250, 395});
  ASSERT_GT(drawn.width(), 100);
  EXPECT_NEAR(drawn.width(), drawn.height(), 3) << "the canvas's own avatar";
  const engine::Bounds area{fit.toWindow().apply({30, 190}).x, fit.toWindow().apply({30, 190}).y,
                            fit.toWindow().apply({250, 395}).x, fit.toWindow().apply({250, 395}).y};
  const Box seen = brightBox(shot.get(), area);
  ASSERT_GT(seen.width(), 100);
  EXPECT_NEAR(static_cast<double>(seen.width()) / seen.height(), 1.0, 0.03)
      << seen.width() << " x " << seen.height() << " pixels";
  EXPECT_NEAR(seen.width(), drawn.width() * fit.scale, 4);
  EXPECT_NEAR(seen.left, fit.toWindow().apply({double(drawn.left), 0}).x, 4);
}

TEST(DesktopWindow, WithoutASizeIsTheLargest4By3ThatFitsTheScreen) {
  if (!haveCommand("xvfb-run") || !haveCommand("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool";
  testsupport::TempDir dir;
  const fs::path geometry = dir.path() / "geometry.txt";
  ASSERT_TRUE(runOnScreen(dir.path(), 1024, 700, "",
                          "xdotool search --name Nimbrel getwindowgeometry --shell > '" + geometry.string() + "'"))
      << "see " << (dir.path() / "log.txt");
  std::ifstream in(geometry);
  int width = 0, height = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("WIDTH=", 0) == 0) width = std::atoi(line.c_str() + 6);
    if (line.rfind("HEIGHT=", 0) == 0) height = std::atoi(line.c_str() + 7);
  }
  // Below a 1024 x 768 window: room for a title bar on a 700 pixel screen.
  EXPECT_EQ(width * 3, height * 4) << width << " x " << height;
  EXPECT_LE(height, 700 - 20);
  EXPECT_GE(height, 600);
}

// The window's class is the desktop entry's name, which is how a desktop
// finds the entry's name and icon for it; one set in the environment wins.
TEST(DesktopWindow, ItsClassNamesTheDesktopEntry) {
  if (!haveCommand("xvfb-run") || !haveCommand("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool";
  struct Case {
    const char* environment;
    const char* expectedClass;
  };
  for (const Case& c :
       {Case{"", "com\\.harrowmark\\.nimbrel"}, Case{"SDL_VIDEO_X11_WMCLASS=chosen.Elsewhere", "chosen\\.Elsewhere"}}) {
    testsupport::TempDir dir;
    const fs::path found = dir.path() / "found.txt";
    const std::string look = std::string("xdotool search --class '^") + c.expectedClass + "$' > '" + found.string() +
                             "' && xdotool search --classname '^" + c.expectedClass + "$' >> '" + found.string() + "'";
    ASSERT_TRUE(runOnScreen(dir.path(), 1024, 768, "--window 800x600", look, c.environment))
        << c.expectedClass << ": see " << (dir.path() / "log.txt");
    std::ifstream in(found);
    int windows = 0;
    for (std::string line; std::getline(in, line);) windows += line.empty() ? 0 : 1;
    EXPECT_EQ(windows, 2) << "class and instance " << c.expectedClass;
  }
}

// The window carries the app's icon, for window lists and task bars that
// read it from the window (_NET_WM_ICON: its width and height, then the
// pixels).
TEST(DesktopWindow, ShowsTheAppsIcon) {
  if (!haveCommand("xvfb-run") || !haveCommand("xdotool") || !haveCommand("xprop")) {
    GTEST_SKIP() << "needs xvfb-run, xdotool and xprop";
  }
  testsupport::TempDir dir;
  const fs::path icon = dir.path() / "icon.txt";
  ASSERT_TRUE(runOnScreen(dir.path(), 1024, 768, "--window 800x600",
                          "xprop -id $(xdotool search --class '^com\\.harrowmark\\.nimbrel$' | head -n 1) "
                          "-f _NET_WM_ICON 32c ' = $0, $1' _NET_WM_ICON > '" +
                              icon.string() + "'"))
      << "see " << (dir.path() / "log.txt");
  std::ifstream in(icon);
  const std::string said{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(said, "_NET_WM_ICON(CARDINAL) = 128, 128");
}

}  // namespace
