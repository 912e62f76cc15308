/*
 * Runs defaultWindowSize over a table of screens, checking the exact size and the 4:3 shape of
 * each result. The rows pin down how the size comes about: the title bar is taken off the height,
 * the rest is rounded down to whole steps of 4 by 3, and the result is held between 64x48 and
 * 1024x768.
 */
#include <gtest/gtest.h>

#include "engine/shell/WindowSize.h"

namespace engine {
namespace {

struct ScreenCase {
  const char* what;
  int usableWidth, usableHeight, titleBar;
  WindowSize expected;
};

// GoogleTest finds this through the namespace of ScreenCase, so it has to stay beside the type for
// failures to show the description.
void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.what; }

class DefaultWindow : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(DefaultWindow, IsTheLargest4By3ThatFits) {
  const ScreenCase& c = GetParam();
  const WindowSize size = defaultWindowSize(c.usableWidth, c.usableHeight, c.titleBar);
  EXPECT_EQ(size, c.expected) << size.width << "x" << size.height;
  // Multiplying crosswise avoids a rounded ratio: 984 * 3 and 738 * 4 are both 2952.
  EXPECT_EQ(size.width * 3, size.height * 4);
}

INSTANTIATE_TEST_SUITE_P(Screens, DefaultWindow,
                         ::testing::Values(ScreenCase{"large screen", 1920, 1050, 30, {1024, 768}},
                                           ScreenCase{"exactly room", 1024, 798, 30, {1024, 768}},
                                           ScreenCase{"800 high with a title bar", 1280, 800, 30, {1024, 768}},
                                           ScreenCase{
                                               "800 high with a title bar and a panel", 1280, 800, 60, {984, 738}},
                                           ScreenCase{"800 high with a panel", 1280, 772, 28, {992, 744}},
                                           ScreenCase{"narrow screen", 800, 1280, 30, {800, 600}},
                                           ScreenCase{"no title bar", 1024, 700, 0, {932, 699}},
                                           ScreenCase{"odd width", 1023, 2000, 30, {1020, 765}},
                                           ScreenCase{"tiny screen", 40, 30, 30, {64, 48}},
                                           ScreenCase{"negative title bar", 1280, 768, -5, {1024, 768}}));

}  // namespace
}  // namespace engine
