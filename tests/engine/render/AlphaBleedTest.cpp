/*
 * Runs a row of five pixels through the bleed and checks that clear pixels change colour but stay
 * clear.
 */
#include "RenderFixture.h"
#include "engine/render/AlphaBleed.h"

namespace engine::rendertest {
namespace {

TEST(AlphaBleed, TransparentEdgesTakeTheColourOfTheirVisibleNeighbours) {
  SurfacePtr s = makeRgbaSurface(5, 1);
  ASSERT_TRUE(s);
  const Color row[] = {{255, 0, 0, 255}, {0, 0, 0, 0}, {0, 0, 255, 128}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  for (int x = 0; x < 5; ++x) {
    std::uint8_t* px = rgbaRow(s.get(), 0) + 4 * x;
    px[0] = row[x].r;
    px[1] = row[x].g;
    px[2] = row[x].b;
    px[3] = row[x].a;
  }
  bleedIntoTransparent(s.get());
  // Red and half-clear blue count equally: 255 / 2 gives 127.
  EXPECT_EQ(pixelAt(s.get(), 1, 0), (Color{127, 0, 127, 0}));
  EXPECT_EQ(pixelAt(s.get(), 2, 0), (Color{0, 0, 255, 128}));
  EXPECT_EQ(pixelAt(s.get(), 3, 0), (Color{0, 0, 255, 0}));
  // Two pixels from the nearest visible one, so it stays black.
  EXPECT_EQ(pixelAt(s.get(), 4, 0), (Color{0, 0, 0, 0}));
}

}  // namespace
}  // namespace engine::rendertest
