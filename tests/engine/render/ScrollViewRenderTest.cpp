/*
 * Checks how a scroll view cuts off what it holds, by drawing oversized or displaced rectangles in
 * it and probing pixels on both sides of its box. Children are placed from the view's top left
 * corner, although the view itself is positioned by its centre.
 */
#include "RenderFixture.h"

namespace engine::rendertest {
namespace {

// A 200 x 100 view centred on (300, 200): its box is 200..400 by 150..250.
class ScrollViewClip : public RenderTest {
 protected:
  ScrollViewClip() {
    view_ = factory_.newScrollView(parent(), 200, 100);
    view_->x = 300;
    view_->y = 200;
  }

  std::shared_ptr<Rectangle> addRect(Group* group, double x, double y, double w, double h, Color colour) {
    auto rect = factory_.newRect(group, w, h);
    rect->anchorX = rect->anchorY = 0;
    rect->x = x;
    rect->y = y;
    rect->fill = colour;
    return rect;
  }

  std::shared_ptr<ScrollView> view_;
};

TEST_F(ScrollViewClip, ChildrenShowOnlyInsideTheViewBox) {
  addRect(view_.get(), -300, -300, 1000, 1000, kRed);
  expectBox(draw(), 200, 150, 400, 250, kRed);
}

TEST_F(ScrollViewClip, TheBackgroundFillsTheBoxBelowTheChildren) {
  view_->background = kBlue;
  addRect(view_.get(), 10, 10, 20, 20, kRed);
  const SDL_Surface* out = draw();
  expectBox(out, 200, 150, 400, 250, kBlue);
  EXPECT_PIXEL(out, 220, 170, kRed);
}

TEST_F(ScrollViewClip, ScrollingMovesTheContentUnderTheBox) {
  // Starts at y = 150 + 100 = 250, just below the box; scrolling by -100 lifts it to 150..250.
  addRect(view_.get(), 0, 100, 200, 100, kRed);
  EXPECT_PIXEL(draw(), 300, 200, kBlack);
  view_->scrollTo(-100);
  expectBox(draw(), 200, 150, 400, 250, kRed);
}

TEST_F(ScrollViewClip, NestedViewsShowOnlyWhereBothBoxesMeet) {
  auto inner = factory_.newScrollView(view_.get(), 200, 200);
  inner->anchorX = inner->anchorY = 0;
  // The inner box spans 350..550 by 150..350, so the two share 350..400 by 150..250.
  inner->x = 150;
  addRect(inner.get(), 0, 0, 1000, 1000, kRed);
  const SDL_Surface* out = draw();
  expectBox(out, 350, 150, 400, 250, kRed);
  EXPECT_PIXEL(out, 375, 270, kBlack);
  EXPECT_PIXEL(out, 300, 200, kBlack);
}

TEST_F(ScrollViewClip, AScrolledOffChildLeavesTheRestDrawn) {
  addRect(view_.get(), 0, 500, 50, 50, kRed);
  // Added after the view and lying outside it, so it shows only if the view's clip has ended by
  // then.
  addRect(parent(), 600, 600, 20, 20, kGreen);
  const SDL_Surface* out = draw();
  EXPECT_PIXEL(out, 610, 610, kGreen);
  EXPECT_PIXEL(out, 300, 200, kBlack);
}

TEST_F(ScrollViewClip, TurnedViewsClipToTheirTurnedBox) {
  view_->x = 500;
  view_->y = 400;
  // A quarter turn swaps the sides: 100 wide and 200 high about (500, 400).
  view_->rotation = 90;
  addRect(view_.get(), -300, -300, 1000, 1000, kRed);
  const SDL_Surface* out = draw();
  expectBox(out, 450, 300, 550, 500, kRed);
}

}  // namespace
}  // namespace engine::rendertest
