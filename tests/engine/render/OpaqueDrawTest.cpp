// Opaque images and fills are drawn without blending; the pixels must be
// those blending would give.
#include "RenderFixture.h"
#include "engine/render/TextureUpload.h"

namespace engine::rendertest {
namespace {

// Squares of four pixels in two solid colours; every alpha is 255, which makes a picture built
// from this alone opaque.
Color checker(int x, int y) { return (x / 4 + y / 4) % 2 == 0 ? Color{200, 40, 10, 255} : Color{10, 90, 220, 255}; }

class OpaqueDraw : public RenderTest {
 protected:
  // A checked background below a picture of bands, drawn upright and scaled.
  void showOverBackground(const std::string& picture) {
    // The plain rectangle spans 300 to 700 by 250 to 550 and the picture 350 to 650 by 300 to 500,
    // so a rim of the rectangle shows all round. Files of 600 x 400 are drawn at half their size.
    auto below = factory_.newRect(parent(), 400, 300);
    below->x = 500;
    below->y = 400;
    below->fill = {30, 160, 60, 255};
    auto image = factory_.newImage(parent(), picture, 300, 200);
    image->x = 500;
    image->y = 400;
  }
};

TEST_F(OpaqueDraw, AnOpaqueImageShowsTheSamePixelsAsABlendedOne) {
  writeImage("images/solid.png", 600, 400, checker);
  // The same picture with one pixel not quite solid is blended.
  writeImage("images/blended.png", 600, 400, [](int x, int y) {
    // One alpha of 254 is enough for the whole picture to count as not opaque, which sends it down
    // the blending path.
    return x == 0 && y == 0 ? Color{200, 40, 10, 254} : checker(x, y);
  });
  showOverBackground("images/solid.png");
  // A copy keeps the first frame while the next one is drawn. The cast is there because SDL takes
  // a non-const pointer.
  SurfacePtr solid(SDL_DuplicateSurface(const_cast<SDL_Surface*>(draw())));
  // Left in place, the first picture would lie under the second and, with nearly the same pixels,
  // hide a wrong blend.
  stage_.scenes().clear();
  showOverBackground("images/blended.png");
  const SDL_Surface* blended = draw();
  int differing = 0;
  for (int y = 0; y < blended->h; ++y) {
    for (int x = 0; x < blended->w; ++x) {
      // The picture's corner is at (350, 300), so this leaves out the two by two pixels where the
      // odd one ends up.
      if (x < 352 && y < 302) continue;  // around the pixel that differs
      if (!(pixelAt(solid.get(), x, y) == pixelAt(blended, x, y))) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(OpaqueDraw, ATurnedOpaqueImageStillShowsWhatLiesBelowItsCorners) {
  writeSolid("images/solid.png", 100, 100, kRed);
  auto below = factory_.newRect(parent(), 300, 300);
  below->x = below->y = 400;
  below->fill = kBlue;
  auto image = factory_.newImage(parent(), "images/solid.png", 100, 100);
  image->x = image->y = 400;
  image->rotation = 45;
  const SDL_Surface* out = draw();
  EXPECT_PIXEL(out, 400, 400, kRed);
  // Turned by 45 degrees, the square reaches about 71 pixels from its centre along each axis. A
  // point 45 across and 45 down is outside its edge (45 + 45 > 71) but inside its bounding box,
  // where copying without blending could overwrite the blue.
  for (auto [x, y] : {std::pair{355, 355}, {445, 355}, {355, 445}, {445, 445}}) EXPECT_PIXEL(out, x, y, kBlue);
}

TEST_F(OpaqueDraw, AnOpaqueImageDrawnFadedElsewhereStillBlendsThere) {
  writeSolid("images/solid.png", 50, 50, kWhite);
  auto solid = factory_.newImage(parent(), "images/solid.png", 50, 50);
  solid->x = solid->y = 200;
  auto faded = factory_.newImage(parent(), "images/solid.png", 50, 50);
  faded->x = faded->y = 400;
  faded->alpha = 0.5;
  // Both images use the same file at the same size, so a blend mode set for one can carry over to
  // the other. The second frame also covers the step back from faded to solid.
  for (int frame = 0; frame < 2; ++frame) {
    const SDL_Surface* out = draw();
    EXPECT_PIXEL(out, 200, 200, kWhite);
    EXPECT_PIXEL(out, 400, 400, (Color{128, 128, 128, 255}));
  }
}

TEST_F(OpaqueDraw, AnOpaqueFillCoversAndATranslucentOneAfterItBlends) {
  auto below = factory_.newRect(parent(), 200, 200);
  below->x = below->y = 300;
  below->fill = kBlue;
  auto cover = factory_.newRect(parent(), 100, 100);
  cover->x = cover->y = 300;
  cover->fill = kRed;
  auto veil = factory_.newRect(parent(), 100, 100);
  veil->x = veil->y = 360;
  veil->fill = {255, 255, 255, 128};
  const SDL_Surface* out = draw();
  // Compared exactly: a solid fill must leave no trace of the blue below.
  EXPECT_EQ(pixelAt(out, 300, 300), kRed);
  EXPECT_PIXEL(out, 220, 220, kBlue);
  // Here the veil lies on blue alone: white at 128 / 255 lifts red and green to 128 and leaves
  // blue at 255. At (330, 330) it lies on the red square instead.
  EXPECT_PIXEL(out, 380, 380, (Color{128, 128, 255, 255}));
  EXPECT_PIXEL(out, 330, 330, (Color{255, 128, 128, 255}));
}

struct BlendCase {
  const char* name;
  bool opaque;
  double rotation;
  double xScale;
  double alpha;
  SDL_BlendMode mode;
};

class ImageBlendMode : public ::testing::TestWithParam<BlendCase> {};

// The software renderer masks turned copies whatever the mode; others do not,
// so the rule itself is checked.
TEST_P(ImageBlendMode, BlendsOnlyWhatCanShowWhatLiesBelow) {
  // Calls the rule directly, with no canvas or renderer.
  const BlendCase& c = GetParam();
  const Affine m = Affine::translation(100, 100) * Affine::rotation(c.rotation) * Affine::scaling(c.xScale, 1.5);
  EXPECT_EQ(imageBlendMode(c.opaque, placeQuad(m, {-10, -10, 10, 10}), c.alpha), c.mode);
}

// An opacity of 0.999 comes to 254.7 of 255, so it counts as full, while 0.9 does not. Mirrored
// copies and quarter or half turns still fill an upright box, yet blending is expected; for opaque
// pixels it gives the same picture.
INSTANTIATE_TEST_SUITE_P(Cases, ImageBlendMode,
                         ::testing::Values(BlendCase{"opaqueUpright", true, 0, 2, 1, SDL_BLENDMODE_NONE},
                                           BlendCase{"opaqueNearlyFullOpacity", true, 0, 2, 0.999, SDL_BLENDMODE_NONE},
                                           BlendCase{"transparentPixels", false, 0, 2, 1, SDL_BLENDMODE_BLEND},
                                           BlendCase{"faded", true, 0, 2, 0.9, SDL_BLENDMODE_BLEND},
                                           BlendCase{"turned", true, 30, 2, 1, SDL_BLENDMODE_BLEND},
                                           BlendCase{"quarterTurn", true, 90, 2, 1, SDL_BLENDMODE_BLEND},
                                           BlendCase{"mirrored", true, 0, -2, 1, SDL_BLENDMODE_BLEND},
                                           BlendCase{"halfTurn", true, 180, 2, 1, SDL_BLENDMODE_BLEND}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace engine::rendertest
