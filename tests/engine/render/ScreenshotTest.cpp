/*
 * Builds small display trees on the fixture's stage and checks them drawn whole, once as a PNG on
 * disk and once as a surface in memory. The PNG is read back and converted before its pixels are
 * compared, because pixelAt expects four bytes per pixel in red, green, blue, alpha order.
 */
#include "RenderFixture.h"
#include "engine/render/Screenshot.h"

namespace engine::rendertest {
namespace {

TEST_F(RenderTest, ScreenshotsArePngsOfTheWholeCanvas) {
  auto red = factory_.newRect(parent(), 100, 100);
  red->anchorX = red->anchorY = 0;
  red->fill = kRed;
  auto blue = factory_.newRect(parent(), 100, 100);
  blue->anchorX = blue->anchorY = 0;
  // 924 + 100 = 1024 and 668 + 100 = 768, so this square ends exactly in the bottom right corner.
  blue->x = 924;
  blue->y = 668;
  blue->fill = kBlue;
  const std::filesystem::path file = resources() / "shot.png";
  ASSERT_TRUE(writeScreenshot(root(), resources(), *fonts_, file));

  SurfacePtr loaded(IMG_Load(file.c_str()));
  ASSERT_TRUE(loaded) << IMG_GetError();
  SurfacePtr shot = toRgba(loaded.get());
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->w, 1024);
  EXPECT_EQ(shot->h, 768);
  EXPECT_PIXEL(shot.get(), 50, 50, kRed);
  EXPECT_PIXEL(shot.get(), 1000, 750, kBlue);
  EXPECT_PIXEL(shot.get(), 512, 384, kBlack);
  // EXPECT_PIXEL ignores alpha, so opacity needs its own check.
  EXPECT_EQ(pixelAt(shot.get(), 512, 384).a, 255);
}

TEST_F(RenderTest, ScreenshotsIntoAMissingFolderFail) {
  EXPECT_FALSE(writeScreenshot(root(), resources(), *fonts_, resources() / "absent" / "shot.png"));
}

TEST_F(RenderTest, SurfacesHaveTheSizeAskedFor) {
  auto rect = factory_.newRect(parent(), 1024, 768);
  rect->anchorX = rect->anchorY = 0;
  rect->fill = kGreen;
  SurfacePtr out = renderToSurface(root(), resources(), *fonts_, 320, 240);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->w, 320);
  EXPECT_EQ(out->h, 240);
  EXPECT_PIXEL(out.get(), 319, 239, kGreen);
}

}  // namespace
}  // namespace engine::rendertest
