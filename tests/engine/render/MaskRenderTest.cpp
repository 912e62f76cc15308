/*
 * Checks masks on images, groups and scroll views by drawing and probing single pixels. A mask
 * lives in its object's own coordinates, so it moves, turns and scales with the object, and it can
 * only hide, never extend what is drawn. Several tests draw, change something and draw again, so
 * that a composed picture kept from the first frame would show if it were wrongly reused.
 */
#include "RenderFixture.h"

namespace engine::rendertest {
namespace {

// A 200 x 100 red image at (500, 400) under a mask of the same size that is
// light only in a 40 wide window at its centre.
class MaskWindow : public RenderTest {
 protected:
  MaskWindow() {
    writeSolid("images/red.png", 200, 100, kRed);
    // The image's box starts at x = 400, so columns 80 to 119 land on 480 to 519 on screen.
    writeImage("images/window.png", 200, 100, [](int x, int) { return x >= 80 && x < 120 ? kWhite : kBlack; });
    image_ = factory_.newImage(parent(), "images/red.png", 200, 100);
    image_->x = 500;
    image_->y = 400;
    factory_.setMask(*image_, "images/window.png", 200, 100);
  }

  // The window shows red from `left` to `left + 40` on the row y = 400 and
  // nothing elsewhere in the image's box.
  void expectWindowAt(const SDL_Surface* out, int left) {
    for (int x : {left + 3, left + 20, left + 36}) EXPECT_PIXEL(out, x, 400, kRed) << "window from " << left;
    for (int x : {left - 4, left + 44, 410, 590}) {
      // 410 and 590 are fixed points near the box's ends; they are checked only where the window
      // doesn't reach them.
      if (x < left - 3 || x > left + 43) {
        EXPECT_PIXEL(out, x, 400, kBlack) << "window from " << left;
      }
    }
    // The box spans y = 350 to 450, so this point lies ten pixels above it.
    EXPECT_PIXEL(out, left + 20, 340, kBlack);
  }

  std::shared_ptr<Image> image_;
};

TEST_F(MaskWindow, MovingTheMaskMovesTheWindowOnlyWithinTheImage) {
  for (double offset : {0.0, 50.0, -60.0, 30.0}) {
    // Offset -60 puts the window at 420 to 460, still inside the box of 400 to 600.
    image_->mask->x = offset;
    expectWindowAt(draw(), static_cast<int>(480 + offset));
  }
}

TEST_F(MaskWindow, TheMaskTurnsWithTheImage) {
  image_->mask->x = 50;
  image_->rotation = 180;
  // Unturned, the window would span 530 to 570; half a turn about x = 500 takes it to 430 to 470.
  expectWindowAt(draw(), 480 - 50);
}

TEST_F(MaskWindow, TheMaskScalesWithTheImage) {
  image_->xScale = 2;
  const SDL_Surface* out = draw();
  // Doubled about x = 500, the window of 480 to 520 becomes 460 to 540.
  for (int x : {465, 500, 535}) EXPECT_PIXEL(out, x, 400, kRed);
  for (int x : {455, 545}) EXPECT_PIXEL(out, x, 400, kBlack);
}

TEST_F(MaskWindow, MovingTheAnchorRecomposesWithTheMaskLeftOnTheReferencePoint) {
  EXPECT_PIXEL(draw(), 490, 400, kRed);
  // The image now spans 500 to 700 while the mask stays centred on x = 500, so only 500 to 520
  // shows. The point at 600 is the image's new middle and stays dark because the mask did not
  // follow it.
  image_->anchorX = 0;
  const SDL_Surface* out = draw();
  EXPECT_PIXEL(out, 490, 400, kBlack);
  EXPECT_PIXEL(out, 510, 400, kRed);
  EXPECT_PIXEL(out, 600, 400, kBlack);
}

TEST_F(MaskWindow, ANewMaskFileReplacesTheOldAndNothingShowsOutsideIt) {
  EXPECT_PIXEL(draw(), 500, 400, kRed);
  writeSolid("images/square.png", 40, 40, kWhite);
  factory_.setMask(*image_, "images/square.png", 40, 40);
  // The mask's centre moves to x = 440, which gives the box of 420 to 460. The point at 500, red
  // under the old mask, is now outside.
  image_->mask->x = -60;
  const SDL_Surface* out = draw();
  expectBox(out, 420, 380, 460, 420, kRed);
  EXPECT_PIXEL(out, 500, 400, kBlack);
}

TEST_F(MaskWindow, WhatWasComposedForAnImageGoesWithTheImage) {
  draw();
  EXPECT_EQ(compositions(), 1u);
  parent()->remove(image_.get());
  // The fixture holds its own reference, so leaving the parent alone does not end the image's
  // life.
  image_.reset();
  writeSolid("images/blue.png", 200, 100, kBlue);
  auto blue = factory_.newImage(parent(), "images/blue.png", 200, 100);
  blue->x = 500;
  blue->y = 400;
  factory_.setMask(*blue, "images/window.png", 200, 100);
  const SDL_Surface* out = draw();
  EXPECT_EQ(compositions(), 1u) << "the removed image's pixels are still kept";
  for (int x : {483, 500, 516}) EXPECT_PIXEL(out, x, 400, kBlue);
  EXPECT_PIXEL(out, 470, 400, kBlack);
}

struct CoverageCase {
  const char* name;
  Color maskColour;
  std::uint8_t expectedRed;
};

class MaskCoverage : public RenderTest, public ::testing::WithParamInterface<CoverageCase> {};

TEST_P(MaskCoverage, IsTheLuminanceTimesTheAlphaOfTheMask) {
  writeSolid("images/red.png", 100, 100, kRed);
  writeSolid("images/mask.png", 100, 100, GetParam().maskColour);
  auto image = factory_.newImage(parent(), "images/red.png", 100, 100);
  // On a black canvas the red that shows is 255 times the coverage: opaque grey 128 and white at
  // alpha 128 both give 128.
  image->x = image->y = 300;
  factory_.setMask(*image, "images/mask.png", 100, 100);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_PIXEL(draw(), 300, 300, (Color{GetParam().expectedRed, 0, 0, 255}));
}

INSTANTIATE_TEST_SUITE_P(Cases, MaskCoverage,
                         ::testing::Values(CoverageCase{"white", kWhite, 255}, CoverageCase{"black", kBlack, 0},
                                           CoverageCase{"grey", {128, 128, 128, 255}, 128},
                                           CoverageCase{"green", kGreen, 150},
                                           CoverageCase{"halfTransparentWhite", {255, 255, 255, 128}, 128},
                                           CoverageCase{"transparentWhite", {255, 255, 255, 0}, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(RenderTest, MaskedGroupsShowTheirChildrenOnlyThroughTheMask) {
  writeImage("images/window.png", 200, 100, [](int x, int) { return x >= 80 && x < 120 ? kWhite : kBlack; });
  auto group = factory_.newGroup(parent());
  group->x = 500;
  group->y = 400;
  auto rect = factory_.newRect(group.get(), 300, 300);
  rect->fill = kGreen;
  factory_.setMask(*group, "images/window.png", 200, 100);
  // The window moves to 520 to 560. The rectangle spans 350 to 650, so the dark points beside the
  // window are the mask's doing.
  group->mask->x = 40;
  const SDL_Surface* out = draw();
  for (int x : {523, 540, 556}) EXPECT_PIXEL(out, x, 400, kGreen);
  for (int x : {500, 516, 564}) EXPECT_PIXEL(out, x, 400, kBlack);
  EXPECT_PIXEL(out, 540, 340, kBlack);

  // Turned about x = 500, the window lies at 440 to 480.
  group->rotation = 180;
  out = draw();
  EXPECT_PIXEL(out, 460, 400, kGreen);
  EXPECT_PIXEL(out, 540, 400, kBlack);
}

TEST_F(RenderTest, MaskedGroupsKeepTheColourOfTranslucentChildren) {
  writeSolid("images/white.png", 100, 100, kWhite);
  auto group = factory_.newGroup(parent());
  group->x = group->y = 300;
  auto rect = factory_.newRect(group.get(), 100, 100);
  rect->fill = {200, 100, 40, 128};
  factory_.setMask(*group, "images/white.png", 100, 100);
  // 200 x 128 / 255 is about 100. Applying the alpha twice would give about 50, far outside the
  // tolerance of 8.
  EXPECT_TRUE(near(pixelAt(draw(), 300, 300), {100, 50, 20, 255}, 8));
}

TEST_F(RenderTest, MaskedScrollViewsClipInsideTheMask) {
  writeSolid("images/white.png", 300, 300, kWhite);
  auto view = factory_.newScrollView(parent(), 100, 100);
  view->x = view->y = 400;
  auto rect = factory_.newRect(view.get(), 300, 300);
  rect->fill = kRed;
  factory_.setMask(*view, "images/white.png", 300, 300);
  const SDL_Surface* out = draw();
  // Child and mask both measure 300, so it is the view's own size of 100 that sets the box to 350
  // to 450.
  expectBox(out, 350, 350, 450, 450, kRed);
}

}  // namespace
}  // namespace engine::rendertest
