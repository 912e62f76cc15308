/*
 * Checks how a 1024 x 768 canvas is fitted into windows of other shapes and how window points are
 * mapped back onto it. The first table compares the scale and offsets from fitCanvas and then the
 * box they produce. The second sends touches through canvasPointAt and, where a point comes back,
 * through toWindow again to close the circle. Windows without a positive area give zero scale and
 * map no point.
 */
#include <gtest/gtest.h>

#include "engine/display/LetterboxFit.h"

namespace engine {
namespace {

struct FitCase {
  const char* what;
  double windowWidth, windowHeight;
  double scale, offsetX, offsetY;
};

// GoogleTest finds this overload through the parameter's namespace and prints the label in place
// of raw bytes.
void PrintTo(const FitCase& c, std::ostream* out) { *out << c.what; }

class CanvasFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(CanvasFit, ScalesBothAxesAlikeAndCentres) {
  const FitCase& c = GetParam();
  const LetterboxFit fit = fitCanvas(c.windowWidth, c.windowHeight, 1024, 768);
  EXPECT_DOUBLE_EQ(fit.scale, c.scale);
  EXPECT_DOUBLE_EQ(fit.offsetX, c.offsetX);
  EXPECT_DOUBLE_EQ(fit.offsetY, c.offsetY);
  if (c.scale > 0) {
    const Bounds box = fit.canvasBox();
    // The canvas touches both edges of one axis and is centred on the other.
    EXPECT_TRUE(box.left == 0 || box.top == 0) << c.what;
    // Offsets are whole pixels, rounded down, so the two bars may differ slightly. For 1280 x 800
    // the edges add up to 106 + 1172.67 = 1278.67, which is 1.33 short of the window width.
    EXPECT_NEAR(box.right + box.left, c.windowWidth, 2.0);
    EXPECT_NEAR(box.bottom + box.top, c.windowHeight, 2.0);
    EXPECT_NEAR(box.width() / box.height(), 1024.0 / 768.0, 1e-9);
  }
}

// The smaller of the two axis ratios wins. For 750 x 1334 that is 750 / 1024, which makes the
// canvas 562.5 high; half of the remaining 771.5 is 385.75, giving an offset of 385.
INSTANTIATE_TEST_SUITE_P(
    Windows, CanvasFit,
    ::testing::Values(FitCase{"the canvas size", 1024, 768, 1, 0, 0}, FitCase{"twice 4:3", 2048, 1536, 2, 0, 0},
                      FitCase{"small 4:3", 640, 480, 0.625, 0, 0}, FitCase{"16:10", 1280, 800, 800.0 / 768, 106, 0},
                      FitCase{"16:9", 1920, 1080, 1080.0 / 768, 240, 0},
                      FitCase{"portrait phone", 750, 1334, 750.0 / 1024, 0, 385},
                      FitCase{"tall strip", 1024, 1000, 1, 0, 116}, FitCase{"tiny", 4, 3, 4.0 / 1024, 0, 0},
                      FitCase{"one pixel", 1, 1, 1.0 / 1024, 0, 0}, FitCase{"no width", 0, 768, 0, 0, 0},
                      FitCase{"no height", 1024, 0, 0, 0, 0}, FitCase{"negative", -5, 768, 0, 0, 0}));

struct TouchCase {
  const char* what;
  Point window;
  std::optional<Point> canvas;
};

void PrintTo(const TouchCase& c, std::ostream* out) { *out << c.what; }

class TouchMapping : public ::testing::TestWithParam<TouchCase> {};

// A 16:10 window of 1280 x 800: the canvas is 1066.67 pixels wide from x 106.
TEST_P(TouchMapping, FollowsTheDrawingAndMissesTheBars) {
  const TouchCase& c = GetParam();
  const LetterboxFit fit = fitCanvas(1280, 800, 1024, 768);
  const std::optional<Point> p = fit.canvasPointAt(c.window);
  ASSERT_EQ(p.has_value(), c.canvas.has_value()) << c.what;
  // A touch on a bar was expected to give no point, so there is nothing left to compare.
  if (!p) return;
  EXPECT_NEAR(p->x, c.canvas->x, 1e-9);
  EXPECT_NEAR(p->y, c.canvas->y, 1e-9);
  // Drawing the mapped point lands where the touch was.
  const Point back = fit.toWindow().apply(*p);
  EXPECT_NEAR(back.x, c.window.x, 1e-9);
  EXPECT_NEAR(back.y, c.window.y, 1e-9);
}

constexpr double kScale = 800.0 / 768;

// The right edge is exclusive: 106 + 1024 * kScale would map to x 1024 and counts as a miss, while
// 1023.5 is still on the canvas. The window's centre maps to x 512.64 rather than 512 because of
// the rounded offset.
INSTANTIATE_TEST_SUITE_P(
    Points, TouchMapping,
    ::testing::Values(TouchCase{"top left corner", {106, 0}, Point{0, 0}},
                      TouchCase{"bottom right corner", {106 + 1023.5 * kScale, 767.5 * kScale}, Point{1023.5, 767.5}},
                      TouchCase{"top right corner", {106 + 1023.5 * kScale, 0}, Point{1023.5, 0}},
                      TouchCase{"bottom left corner", {106, 767.5 * kScale}, Point{0, 767.5}},
                      TouchCase{"centre", {640, 400}, Point{(640 - 106) / kScale, 384}},
                      TouchCase{"left bar", {50, 400}, std::nullopt},
                      TouchCase{"just left of the canvas", {105.9, 400}, std::nullopt},
                      TouchCase{"right bar", {1250, 400}, std::nullopt},
                      TouchCase{"just right of the canvas", {106 + 1024 * kScale, 400}, std::nullopt},
                      TouchCase{"window's corner", {0, 0}, std::nullopt},
                      TouchCase{"below the window", {640, 801}, std::nullopt}));

TEST(TouchMapping, OffTheCanvasStaysOffTheCanvas) {
  const LetterboxFit fit = fitCanvas(1280, 800, 1024, 768);
  // Unlike canvasPointAt, toCanvas does not reject the bars: (50 - 106) / kScale gives about
  // -53.76.
  const Point p = fit.toCanvas({50, 400});
  EXPECT_LT(p.x, 0);
  EXPECT_NEAR(p.y, 384, 1e-9);
}

TEST(TouchMapping, NothingMapsIntoAWindowWithNoArea) {
  const LetterboxFit fit = fitCanvas(0, 0, 1024, 768);
  EXPECT_FALSE(fit.canvasPointAt({0, 0}));
  const Point p = fit.toCanvas({0, 0});
  // Written as a negated condition so that a NaN coordinate passes as well as a negative one;
  // either keeps the point off the canvas.
  EXPECT_FALSE(p.x >= 0 && p.y >= 0);
}

}  // namespace
}  // namespace engine
