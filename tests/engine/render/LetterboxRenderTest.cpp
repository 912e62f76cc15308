/*
 * Draws one scene into windows of several shapes and checks that the canvas keeps its proportions
 * and that the bars stay black. The expected positions come from the same fit the renderer is
 * given, mapped through its matrix; the points on the bars are fixed numbers in each case.
 */
#include "RenderFixture.h"

namespace engine::rendertest {
namespace {

struct WindowCase {
  const char* what;
  int width, height;
  // Two points on the bars, in output pixels.
  int barX1, barY1, barX2, barY2;
};

// GoogleTest finds this by argument type, so it must stay in the struct's namespace. It names the
// case in failure messages, since the test names carry only an index.
void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.what; }

class Letterbox : public RenderTest, public ::testing::WithParamInterface<WindowCase> {};

// Red reaching far beyond the canvas, a green square at its top left corner
// and a blue one in the middle.
TEST_P(Letterbox, DrawsTheCanvasUndistortedAndNothingOnTheBars) {
  const WindowCase& c = GetParam();
  // Centred on the canvas it spans -200 to 1224 by -100 to 868, so without clipping red would
  // spill onto the bars.
  auto beyond = factory_.newRect(parent(), 1424, 968);
  beyond->x = 512;
  beyond->y = 384;
  beyond->fill = kRed;
  auto corner = factory_.newRect(parent(), 64, 64);
  corner->anchorX = corner->anchorY = 0;
  corner->fill = kGreen;
  auto middle = factory_.newRect(parent(), 200, 200);
  middle->anchorX = middle->anchorY = 0;
  middle->x = 412;
  middle->y = 284;
  middle->fill = kBlue;
  const SDL_Surface* out = drawFitted(c.width, c.height);
  const LetterboxFit fit = fitCanvas(c.width, c.height, kContentWidth, kContentHeight);
  const Affine m = fit.toWindow();

  EXPECT_PIXEL(out, c.barX1, c.barY1, kBlack);
  EXPECT_PIXEL(out, c.barX2, c.barY2, kBlack);
  const Point topLeft = m.apply({0, 0});
  const Point bottomRight = m.apply({1024, 768});
  EXPECT_PIXEL(out, static_cast<int>(topLeft.x) + 1, static_cast<int>(topLeft.y) + 1, kGreen);
  EXPECT_PIXEL(out, static_cast<int>(bottomRight.x) - 2, static_cast<int>(bottomRight.y) - 2, kRed);
  // The square in the middle stays square.
  const Point from = m.apply({412, 284});
  const Point to = m.apply({612, 484});
  EXPECT_NEAR(to.x - from.x, to.y - from.y, 1e-9);
  const int left = static_cast<int>(std::lround(from.x));
  const int top = static_cast<int>(std::lround(from.y));
  const int right = static_cast<int>(std::lround(to.x));
  const int bottom = static_cast<int>(std::lround(to.y));
  // The right and bottom edges are exclusive, so -3 there matches +2 at the left and top: each
  // probe is the third pixel in or out, clear of rounding at the edge.
  EXPECT_PIXEL(out, left + 2, top + 2, kBlue);
  EXPECT_PIXEL(out, right - 3, bottom - 3, kBlue);
  EXPECT_PIXEL(out, left - 3, top + 2, kRed);
  EXPECT_PIXEL(out, right + 2, bottom - 3, kRed);
  EXPECT_PIXEL(out, left + 2, top - 3, kRed);
  EXPECT_PIXEL(out, right - 3, bottom + 2, kRed);
}

// For 1280 x 800 the scale is 800 / 768, the canvas about 1067 wide and each bar about 107, so x =
// 50 and x = 1230 lie on bars.
INSTANTIATE_TEST_SUITE_P(Windows, Letterbox,
                         ::testing::Values(WindowCase{"16:10", 1280, 800, 50, 400, 1230, 400},
                                           WindowCase{"16:9", 1920, 1080, 5, 5, 1900, 1070},
                                           WindowCase{"portrait", 600, 800, 300, 100, 300, 700},
                                           WindowCase{"tall", 1024, 1000, 512, 50, 512, 950}));

}  // namespace
}  // namespace engine::rendertest
