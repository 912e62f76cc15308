// Images are scaled to the pixels they are drawn at when loaded, and kept
// while they are drawn.
#include "RenderFixture.h"
#include "engine/render/CacheKeys.h"

namespace engine::rendertest {
namespace {

TEST_F(RenderTest, AFinePatternDrawnAtHalfItsFileSizeShowsItsMeanColour) {
  writeImage("images/stripes@2.png", 2048, 64, [](int x, int) { return x % 2 == 0 ? kRed : kBlue; });
  auto image = factory_.newImage(parent(), "images/stripes@2.png", 1024, 32);
  image->x = 512;
  image->y = 300;
  const SDL_Surface* out = draw();
  for (int x = 2; x < 1022; x += 37) EXPECT_TRUE(near(pixelAt(out, x, 300), {128, 0, 128, 255}, 3)) << "at " << x;
}

TEST_F(RenderTest, ImagesKeepATexturePerDrawnSizeWhateverTheirTween) {
  writeSolid("images/tile@2.png", 160, 80, kGreen);
  auto large = factory_.newImage(parent(), "images/tile@2.png", 80, 40);
  auto small = factory_.newImage(parent(), "images/tile@2.png", 40, 20);
  large->x = large->y = 200;
  small->x = small->y = 400;
  draw();
  EXPECT_EQ(imageTextures(), 2u);
  for (double scale : {0.5, 0.75, 1.5}) {
    small->xScale = small->yScale = scale;
    draw();
  }
  EXPECT_EQ(imageTextures(), 2u);
  // Another output size is another drawn size.
  draw(2048, 1536);
  EXPECT_EQ(imageTextures(), 2u);
}

TEST_F(RenderTest, AnImageHiddenForAWhileIsDroppedAndComesBackWhenShown) {
  writeSolid("images/advert.png", 200, 100, kRed);
  writeSolid("images/menu.png", 100, 100, kBlue);
  auto advert = factory_.newImage(parent(), "images/advert.png", 200, 100);
  auto menu = factory_.newImage(parent(), "images/menu.png", 100, 100);
  advert->x = advert->y = 200;
  menu->x = menu->y = 600;
  draw();
  EXPECT_EQ(imageTextures(), 2u);
  advert->visible = false;
  for (std::uint64_t frame = 0; frame < kKeepUnusedFrames + 2 * kSweepEveryFrames; ++frame) draw();
  EXPECT_EQ(imageTextures(), 1u);
  EXPECT_PIXEL(draw(), 600, 600, kBlue);
  advert->visible = true;
  EXPECT_PIXEL(draw(), 200, 200, kRed);
  EXPECT_EQ(imageTextures(), 2u);
}

TEST_F(RenderTest, AScaledFrameStripKeepsEachFrameOnItsOwnCell) {
  // Three 25 x 15 frames a row: red, green, blue, then white below. At 1.25
  // pixels a unit a frame is 31 pixels wide, and a sheet scaled as a whole
  // (94 pixels for 75 units) would smear each frame into its neighbour.
  const Color colours[] = {kRed, kGreen, kBlue, kWhite, kBlack, kBlack};
  writeImage("images/sheet@2.png", 150, 60, [&colours](int x, int y) { return colours[x / 50 + 3 * (y / 30)]; });
  auto strip = factory_.newFrameStrip(parent(), "images/sheet@2.png", {25, 15}, 4, 3);
  strip->x = 400;
  strip->y = 300;
  for (int frame = 1; frame <= 4; ++frame) {
    strip->setFrame(frame);
    const SDL_Surface* out = draw(1280, 960);
    // The frame covers x 484 to 515 and y 366 to 383.
    for (auto [x, y] : {std::pair{484, 375}, {515, 375}, {500, 366}, {500, 383}}) {
      EXPECT_PIXEL(out, x, y, colours[frame - 1]) << " frame " << frame;
    }
  }
}

}  // namespace
}  // namespace engine::rendertest
