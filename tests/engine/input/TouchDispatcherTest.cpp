/*
 * Checks how a touch finds its receiver among overlapping objects and who hears its later phases.
 * The object that accepts the beginning owns the touch until it ends or is cancelled, and one that
 * declines lets it fall through to what lies below. Each rectangle logs the phases it receives, so
 * comparing logs shows the whole route.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/display/DisplayFactory.h"
#include "engine/input/Tappable.h"
#include "engine/input/TouchDispatcher.h"
#include "support/FixedMetrics.h"

namespace engine {
namespace {

class Dispatch : public ::testing::Test {
 protected:
  // The parent group keeps the rectangle alive, so callers may ignore the result. The log is held
  // as a raw pointer and must exist for as long as touches are sent.
  std::shared_ptr<Rectangle> rect(Group& parent, double x, double y, std::vector<TouchPhase>* log, bool takes) {
    auto r = factory.newRect(&parent, 100, 100);
    r->x = x;
    r->y = y;
    r->onTouch = [log, takes](const TouchEvent& e) {
      log->push_back(e.phase);
      return takes;
    };
    return r;
  }
  Scheduler scheduler;
  DisplayFactory factory{scheduler, std::make_shared<testsupport::FixedMetrics>(), nullptr};
  Stage stage;
  TouchDispatcher touch{stage};
};

TEST_F(Dispatch, TheTopmostTakerGetsTheWholeTouch) {
  std::vector<TouchPhase> below, above;
  rect(stage.scenes(), 100, 100, &below, true);
  rect(stage.overlay(), 100, 100, &above, true);
  touch.began({100, 100}, 0);
  touch.moved({500, 500}, 0);  // far outside: still delivered to the taker
  touch.ended({500, 500}, 0);
  EXPECT_EQ(above, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}));
  EXPECT_TRUE(below.empty());
}

TEST_F(Dispatch, AnObjectThatDeclinesPassesTheTouchDown) {
  std::vector<TouchPhase> below, above;
  rect(stage.scenes(), 100, 100, &below, true);
  rect(stage.overlay(), 100, 100, &above, false);
  touch.began({100, 100}, 0);
  touch.ended({100, 100}, 0);
  // Having declined the beginning, the upper object hears nothing more, not even the end.
  EXPECT_EQ(above, (std::vector<TouchPhase>{TouchPhase::Began}));
  EXPECT_EQ(below, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));
}

TEST_F(Dispatch, BlockedDispatcherIgnoresNewTouchesAndCancelAllEndsTheOpenOnes) {
  std::vector<TouchPhase> log;
  rect(stage.scenes(), 100, 100, &log, true);
  touch.began({100, 100}, 0);
  touch.cancelAll(0);
  touch.setBlocked(true);
  touch.began({100, 100}, 0);
  touch.ended({100, 100}, 0);
  // The open touch ends as Cancelled, not Ended. The later pair leaves no trace: its beginning was
  // blocked, so its end has no receiver.
  EXPECT_EQ(log, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Cancelled}));
}

TEST_F(Dispatch, TappableReportsOnlyTouchesThatEndOnIt) {
  auto r = factory.newRect(&stage.scenes(), 100, 100);
  r->x = 300;
  r->y = 300;
  // The width doubles around the centre, so the object spans 200 to 400 in x instead of 250 to
  // 350, and x = 390 hits it. The height stays 100, so y = 400 lies outside the 250 to 350 it
  // covers.
  r->xScale = 2;
  int taps = 0;
  makeTappable(*r, {[&] { ++taps; }, nullptr});
  touch.began({390, 300}, 0);  // inside thanks to the scale
  touch.ended({390, 300}, 0);
  touch.began({300, 300}, 0);
  touch.ended({300, 400}, 0);
  EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace engine
