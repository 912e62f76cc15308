/*
 * Checks display objects that change with time: frame strips, which step through numbered frames,
 * and scroll views, which follow a finger and glide on after it lifts. Nothing waits for real
 * time; each test moves the shared Scheduler by hand and then reads the object's state.
 */
#include <gtest/gtest.h>

#include "engine/display/DisplayFactory.h"
#include "support/FixedMetrics.h"

namespace engine {
namespace {

// The scheduler is declared before the factory that is built on it, so it is made first and
// destroyed last.
class Animated : public ::testing::Test {
 protected:
  Scheduler scheduler;
  DisplayFactory factory{scheduler, std::make_shared<testsupport::FixedMetrics>(), nullptr};
};

TEST_F(Animated, FrameStripStepsThroughItsFramesAndRepeats) {
  auto strip = factory.newFrameStrip(nullptr, "images/animatedsheet.png", {100, 51}, 5);
  strip->play(2000);  // 400 ms a frame
  std::vector<int> seen;
  for (int i = 0; i < 12; ++i) {
    seen.push_back(strip->frame());
    scheduler.advanceBy(200);
  }
  // One reading every 200 ms gives two for each frame of 400 ms. The eleventh falls at 2000 ms,
  // where the strip starts again at frame 1.
  EXPECT_EQ(seen, (std::vector<int>{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 1, 1}));
}

TEST_F(Animated, FrameStripWithLimitedLoopsHoldsTheLastFrame) {
  auto strip = factory.newFrameStrip(nullptr, "images/sheet.png", {10, 10}, 4, 2);
  strip->play(400, 2);
  // Four frames in 400 ms, played twice, last 800 ms; at 790 the second round is on its last
  // frame.
  scheduler.advanceBy(790);
  EXPECT_EQ(strip->frame(), 4);
  scheduler.advanceBy(5000);
  EXPECT_EQ(strip->frame(), 4);
  // A frame set after the loops have run out stays, as nothing is playing that would move it on.
  strip->setFrame(2);
  scheduler.advanceBy(1000);
  EXPECT_EQ(strip->frame(), 2);
}

class ScrollFixture : public Animated {
 protected:
  // Four slides 760 high with centres 770 apart, which leaves gaps of 10. The first spans 20 to
  // 780.
  std::shared_ptr<ScrollView> makeView() {
    auto view = factory.newScrollView(nullptr, 920, 760);
    for (int i = 0; i < 4; ++i) {
      auto slide = factory.newRect(view.get(), 920, 760);
      slide->x = 460;
      slide->y = 400 + 770 * i;
    }
    return view;
  }
  // Sends a whole touch: a start, ten even moves and an end, with the starting point passed along
  // each time. The speed is the distance over ms, so ms decides whether the view glides
  // afterwards.
  void drag(ScrollView& view, double fromY, double toY, double ms) {
    const int steps = 10;
    view.onTouch({TouchPhase::Began, {100, fromY}, {100, fromY}, 0, scheduler.now()});
    for (int i = 1; i <= steps; ++i) {
      scheduler.advanceBy(ms / steps);
      const double y = fromY + (toY - fromY) * i / steps;
      view.onTouch({TouchPhase::Moved, {100, y}, {100, fromY}, 0, scheduler.now()});
    }
    view.onTouch({TouchPhase::Ended, {100, toY}, {100, fromY}, 0, scheduler.now()});
  }
};

TEST_F(ScrollFixture, DraggingScrollsWithinTheContent) {
  auto view = makeView();
  // The bottom edge of the last slide: its centre at 2710 plus half its height, 3090 in all.
  EXPECT_EQ(view->contentHeight(), 400 + 770 * 3 + 380);
  drag(*view, 600, 100, 2000);  // slow: no glide to speak of
  EXPECT_NEAR(view->scrollY(), -500, 5);
  // From about -500, 600 downwards would lead to about +100, so the view has to hold at 0.
  drag(*view, 100, 700, 2000);
  EXPECT_EQ(view->scrollY(), 0);  // never above the top
}

TEST_F(ScrollFixture, AFlickGlidesOnAndStopsAtTheEnd) {
  auto view = makeView();
  // 200 in 100 ms is eight times the speed of the slow drag above.
  drag(*view, 700, 500, 100);
  const double released = view->scrollY();
  scheduler.advanceBy(200);
  EXPECT_LT(view->scrollY(), released - 50);  // still moving after release
  scheduler.advanceBy(10'000);
  const double rest = view->scrollY();
  scheduler.advanceBy(1000);
  EXPECT_EQ(view->scrollY(), rest);  // it has stopped
  // The furthest scroll puts the content's end at the view's lower edge: 760 - 3090 = -2330.
  EXPECT_GE(rest, 760 - view->contentHeight());
  // A finished glide must also take its frame listener off the scheduler, or it would go on being
  // called every frame.
  EXPECT_EQ(scheduler.frameListenerCount(), 0u);
}

}  // namespace
}  // namespace engine
