/*
 * Checks which objects a stage offers for a touch at a given point. A table of cases turns, scales
 * and moves one rectangle and asks whether a probe point hits it, and two further tests cover the
 * order of the candidates and the clipping done by masks and scroll views. Each test builds its
 * own scheduler, factory and stage, in that order, then fills the tree and calls touchCandidates,
 * which returns the topmost object first.
 */
#include <gtest/gtest.h>

#include "engine/display/DisplayFactory.h"
#include "engine/display/Stage.h"
#include "support/FixedMetrics.h"

namespace engine {
namespace {

// Rotations are in degrees. The probe is a stage point, while the rectangle's own position is set
// relative to its group.
struct HitCase {
  const char* what;
  double rotation, xScale, yScale, groupX, groupRotation;
  Point probe;
  bool hit;
};

class HitTest : public ::testing::TestWithParam<HitCase> {};

// A 100 x 20 rectangle centred at (500, 400) inside a group.
TEST_P(HitTest, PointsAreTestedInTheObjectsOwnCoordinates) {
  const HitCase& c = GetParam();
  Scheduler scheduler;
  DisplayFactory factory(scheduler, std::make_shared<testsupport::FixedMetrics>(), nullptr);
  Stage stage;
  auto group = factory.newGroup(&stage.scenes());
  group->x = c.groupX;
  group->rotation = c.groupRotation;
  auto r = factory.newRect(group.get(), 100, 20);
  // Taking the group's offset away keeps the rectangle at stage x 500 when the group is moved:
  // with groupX 300 the local x is 200.
  r->x = 500 - c.groupX;
  r->y = 400;
  r->rotation = c.rotation;
  r->xScale = c.xScale;
  r->yScale = c.yScale;
  // Without a handler the rectangle would not be a candidate, and the cases expecting a hit would
  // fail.
  r->onTouch = [](const TouchEvent&) { return true; };
  const auto candidates = stage.touchCandidates(c.probe);
  EXPECT_EQ(!candidates.empty(), c.hit) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    RotationAndScale, HitTest,
    ::testing::Values(HitCase{"inside, plain", 0, 1, 1, 0, 0, {540, 405}, true},
                      HitCase{"beyond the short side, plain", 0, 1, 1, 0, 0, {500, 415}, false},
                      HitCase{"turned 90: the long side is vertical", 90, 1, 1, 0, 0, {505, 440}, true},
                      HitCase{"turned 90: no longer wide", 90, 1, 1, 0, 0, {540, 400}, false},
                      HitCase{"scaled 2 across", 0, 2, 1, 0, 0, {590, 400}, true},
                      HitCase{"scaled 0.5 across", 0, 0.5, 1, 0, 0, {530, 400}, false},
                      HitCase{"scaled 3 down", 0, 1, 3, 0, 0, {500, 428}, true},
                      HitCase{"mirrored by a negative scale", 0, -1, 1, 0, 0, {540, 405}, true},
                      HitCase{"inside a moved group", 0, 1, 1, 300, 0, {540, 405}, true},
                      HitCase{"group turned 180 about its origin", 0, 1, 1, 0, 180, {-500, -400}, true},
                      HitCase{"group turned 180: the old place is empty", 0, 1, 1, 0, 180, {500, 400}, false}));

TEST(HitTestOrder, CandidatesComeTopmostFirstAndHiddenObjectsAreSkipped) {
  Scheduler scheduler;
  DisplayFactory factory(scheduler, std::make_shared<testsupport::FixedMetrics>(), nullptr);
  Stage stage;
  auto take = [](const TouchEvent&) { return true; };
  auto bottom = factory.newRect(&stage.scenes(), 200, 200);
  bottom->onTouch = take;
  auto group = factory.newGroup(&stage.scenes());
  group->onTouch = take;
  auto inGroup = factory.newRect(group.get(), 50, 50);
  inGroup->onTouch = take;
  auto noHandler = factory.newRect(&stage.overlay(), 300, 300);
  auto hidden = factory.newRect(&stage.overlay(), 300, 300);
  hidden->onTouch = take;
  hidden->visible = false;

  // The point lies within all the rectangles, which are centred on the origin. The group is listed
  // through its child and comes right after it; the object with no handler and the hidden one stay
  // out although they are in front.
  const auto c = stage.touchCandidates({10, 10});
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0], inGroup);
  EXPECT_EQ(c[1], group);
  EXPECT_EQ(c[2], bottom);
  // Outside the group's child only the big rectangle is there.
  const auto far = stage.touchCandidates({90, 90});
  ASSERT_EQ(far.size(), 1u);
  EXPECT_EQ(far[0], bottom);
}

TEST(HitTestOrder, MasksAndScrollViewsClipTheirContent) {
  Scheduler scheduler;
  DisplayFactory factory(scheduler, std::make_shared<testsupport::FixedMetrics>(), nullptr);
  Stage stage;
  auto take = [](const TouchEvent&) { return true; };
  auto masked = factory.newRect(&stage.scenes(), 400, 100);
  masked->x = 500;
  masked->y = 100;
  masked->onTouch = take;
  factory.setMask(*masked, "images/mask.png", 100, 100);
  masked->mask->x = 100;  // the window lies over x 550..650
  // The rectangle spans x 300 to 700, so this point is inside it but left of the mask's window.
  EXPECT_TRUE(stage.touchCandidates({500, 100}).empty());
  EXPECT_EQ(stage.touchCandidates({600, 100}).size(), 1u);

  auto view = factory.newScrollView(&stage.scenes(), 200, 200);
  view->anchorX = 0;
  view->anchorY = 0;
  view->x = 0;
  view->y = 400;
  auto row = factory.newRect(view.get(), 200, 100);
  row->y = 350;  // below the view's bottom edge (400 + 200)
  row->onTouch = take;
  // The row spans stage y 700 to 800, so the point is on the row but outside the view, which ends
  // at 600.
  const auto below = stage.touchCandidates({100, 760});
  EXPECT_TRUE(below.empty());
  view->scrollTo(-300);  // clamped: the content is 400 high, the view 200
  EXPECT_EQ(view->scrollY(), -200);
  // Scrolled by -200, the row spans stage y 500 to 600 and is inside the view. The view is a
  // candidate too, behind its content, though no handler was set on it here.
  const auto scrolled = stage.touchCandidates({100, 560});
  ASSERT_EQ(scrolled.size(), 2u);
  EXPECT_EQ(scrolled[0], row);
  EXPECT_EQ(scrolled[1], view);
}

}  // namespace
}  // namespace engine
