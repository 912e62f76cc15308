/*
 * Draws images, frame strips and masks from small pictures painted by the tests, then checks
 * pixels of the output. The pictures use flat colours in known places, so a wrong size, turn, flip
 * or cell shows as the wrong colour at a point. Objects are placed by their centre, and the
 * expected boxes follow from that.
 */
#include "RenderFixture.h"

namespace engine::rendertest {
namespace {

struct OutputSize {
  int width;
  int height;
};

class ImagePlacement : public RenderTest, public ::testing::WithParamInterface<OutputSize> {};

// The file has twice the pixels of the size asked for, so an image sized by its file would come
// out too large. Centred on (300, 200), it covers x 260 to 340 and y 180 to 220 in content units;
// at 2048 x 768 the x values double to 520 and 680 while the y values stay.
TEST_P(ImagePlacement, ShowsAtItsContentSizeStretchedToTheOutput) {
  // Twice the content size in pixels, as a high-resolution variant is.
  writeSolid("images/tile@2.png", 160, 80, kGreen);
  auto image = factory_.newImage(parent(), "images/tile@2.png", 80, 40);
  image->x = 300;
  image->y = 200;
  const auto [w, h] = GetParam();
  const double sx = w / kContentWidth;
  const double sy = h / kContentHeight;
  expectBox(draw(w, h), static_cast<int>(260 * sx), static_cast<int>(180 * sy), static_cast<int>(340 * sx),
            static_cast<int>(220 * sy), kGreen);
}

// The last output stretches x and y by different factors, which a single common scale would get
// wrong.
INSTANTIATE_TEST_SUITE_P(Outputs, ImagePlacement,
                         ::testing::Values(OutputSize{1024, 768}, OutputSize{2048, 1536}, OutputSize{2048, 768}));

// A 60 x 40 image, red on its left third, blue on the right, and white over
// green in the middle, drawn at (500, 400) and turned or flipped: where its
// left end and the white top of its middle land. Green lies opposite white.
struct OrientationCase {
  const char* name;
  double rotation;
  double xScale;
  double yScale;
  std::pair<int, int> redAt;
  std::pair<int, int> blueAt;
  std::pair<int, int> whiteAt;
};

class ImageOrientation : public RenderTest, public ::testing::WithParamInterface<OrientationCase> {};

TEST_P(ImageOrientation, MovesPixelsWithTheTransform) {
  writeImage("images/bands.png", 60, 40, [](int x, int y) {
    return x < 20 ? kRed : x >= 40 ? kBlue : y < 20 ? kWhite : kGreen;
  });
  const OrientationCase& c = GetParam();
  auto image = factory_.newImage(parent(), "images/bands.png", 60, 40);
  image->x = 500;
  image->y = 400;
  image->rotation = c.rotation;
  image->xScale = c.xScale;
  image->yScale = c.yScale;
  const SDL_Surface* out = draw();
  EXPECT_PIXEL(out, c.redAt.first, c.redAt.second, kRed);
  EXPECT_PIXEL(out, c.blueAt.first, c.blueAt.second, kBlue);
  EXPECT_PIXEL(out, c.whiteAt.first, c.whiteAt.second, kWhite);
  // The point opposite white through the centre (500, 400): white at (500, 390) puts green at
  // (500, 410).
  EXPECT_PIXEL(out, 1000 - c.whiteAt.first, 800 - c.whiteAt.second, kGreen);
}

// Positive rotation is clockwise on screen: a quarter turn takes the red left end to the top. The
// mirrored quarter turn fixes the order of the two steps: flipped first, red is on the right and
// then turns to the bottom, at (500, 425); turned first, it would end at the top.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageOrientation,
    ::testing::Values(OrientationCase{"upright", 0, 1, 1, {475, 400}, {525, 400}, {500, 390}},
                      OrientationCase{"quarterTurn", 90, 1, 1, {500, 375}, {500, 425}, {510, 400}},
                      OrientationCase{"backQuarterTurn", -90, 1, 1, {500, 425}, {500, 375}, {490, 400}},
                      OrientationCase{"halfTurn", 180, 1, 1, {525, 400}, {475, 400}, {500, 410}},
                      OrientationCase{"mirrored", 0, -1, 1, {525, 400}, {475, 400}, {500, 390}},
                      OrientationCase{"mirroredQuarterTurn", 90, -1, 1, {500, 425}, {500, 375}, {510, 400}},
                      OrientationCase{"upsideDown", 0, 1, -1, {475, 400}, {525, 400}, {500, 410}},
                      OrientationCase{"doubled", 0, 2, 2, {450, 400}, {550, 400}, {500, 380}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(RenderTest, ImageAlphaHalvesItsColourOverBlack) {
  writeSolid("images/white.png", 40, 40, kWhite);
  auto image = factory_.newImage(parent(), "images/white.png", 40, 40);
  image->x = image->y = 100;
  image->alpha = 0.5;
  // Half of 255 is 127.5, shown as 128; the output itself stays opaque.
  EXPECT_PIXEL(draw(), 100, 100, (Color{128, 128, 128, 255}));
}

// The image covers 180 to 220 both ways and its hole 190 to 210, so (200, 200) looks through to
// the rectangle, while (183, 183) is on the ring. The rectangle is made first, which puts it
// below.
TEST_F(RenderTest, TransparentPartsOfAnImageShowWhatLiesBelow) {
  writeImage("images/ring.png", 40, 40,
             [](int x, int y) { return x >= 10 && x < 30 && y >= 10 && y < 30 ? Color::transparent() : kRed; });
  auto below = factory_.newRect(parent(), 100, 100);
  below->x = below->y = 200;
  below->fill = kBlue;
  auto image = factory_.newImage(parent(), "images/ring.png", 40, 40);
  image->x = image->y = 200;
  const SDL_Surface* out = draw();
  EXPECT_PIXEL(out, 200, 200, kBlue);
  EXPECT_PIXEL(out, 183, 183, kRed);
}

struct FrameCase {
  int frame;
  Color colour;
};

class FrameStripFrames : public RenderTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameStripFrames, ShowTheirOwnCellOfTheSheet) {
  // Three 30 x 20 frames, two to a row: red, green, then blue below red.
  writeImage("images/sheet.png", 60, 40, [](int x, int y) { return y >= 20 ? kBlue : x < 30 ? kRed : kGreen; });
  // Three frames, two to a row. Frames count from 1, so frame 3 is the first cell of the second
  // row, from (0, 20) in the sheet.
  auto strip = factory_.newFrameStrip(parent(), "images/sheet.png", {30, 20}, 3, 2);
  strip->x = 400;
  strip->y = 300;
  strip->setFrame(GetParam().frame);
  // The box is one frame in size, 30 x 20 around (400, 300), not the size of the sheet.
  expectBox(draw(), 385, 290, 415, 310, GetParam().colour);
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameStripFrames,
                         ::testing::Values(FrameCase{1, kRed}, FrameCase{2, kGreen}, FrameCase{3, kBlue}));

// None of the three files is written. A rectangle whose mask cannot be loaded must vanish too, not
// show unmasked. Drawing three times also covers the frames after the first failed load.
TEST_F(RenderTest, MissingImagesDrawNothingFrameAfterFrame) {
  auto image = factory_.newImage(parent(), "images/absent.png", 100, 100);
  image->x = image->y = 200;
  auto strip = factory_.newFrameStrip(parent(), "images/absent-sheet.png", {50, 50}, 4, 2);
  strip->x = strip->y = 400;
  auto masked = factory_.newRect(parent(), 100, 100);
  masked->x = masked->y = 600;
  factory_.setMask(*masked, "images/absent-mask.png", 100, 100);
  for (int frame = 0; frame < 3; ++frame) {
    const SDL_Surface* out = draw();
    for (auto [x, y] : {std::pair{200, 200}, {400, 400}, {600, 600}}) EXPECT_PIXEL(out, x, y, kBlack);
  }
}

}  // namespace
}  // namespace engine::rendertest
