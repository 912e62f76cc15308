/*
 * Checks that the bulk cancel functions stop what a registry holds and leave its map empty.
 * Scheduler time moves only when a test calls advanceBy, so what has fired by a given point is
 * exact. Transitions end for good, whereas tweens are paused and still count as active.
 */
#include <gtest/gtest.h>

#include "app/Registries.h"
#include "engine/display/Shapes.h"

namespace nimbrel {
namespace {

TEST(Registries, CancelAllTimersStopsEveryEntryAndEmptiesTheMap) {
  engine::Scheduler scheduler;
  TimerRegistry stash;
  int fired = 0;
  stash["newTimer_home"] = scheduler.after(0, [&] { ++fired; });
  stash["newTimer_next"] = scheduler.after(100, [&] { ++fired; });
  stash["done"] = scheduler.after(0, [&] { ++fired; });
  // Fires the two entries due at 0 and leaves the one due at 100 pending, so the cancel below
  // meets both kinds.
  scheduler.advanceBy(0);
  EXPECT_EQ(fired, 2);
  cancelAllTimers(stash);  // one of them has fired already: harmless
  EXPECT_TRUE(stash.empty());
  scheduler.advanceBy(1000);
  EXPECT_EQ(fired, 2);
  cancelAllTimers(stash);  // an empty registry
  EXPECT_TRUE(stash.empty());
}

TEST(Registries, CancelAllTweensPausesAndTransitionsStop) {
  engine::Scheduler scheduler;
  engine::Tweens tweens(scheduler);
  auto box = std::make_shared<engine::Rectangle>(engine::Size{1, 1});
  engine::TweenSpec spec;
  spec.to.x = 100;
  spec.durationMs = 1000;
  TweenRegistry gt{{"slide", tweens.to(box, spec)}};
  TweenRegistry transitions{{"fade", tweens.to(box, spec)}};
  scheduler.advanceBy(200);
  // The handles are copied out first, because cancelling empties the maps they are looked up in.
  const auto paused = gt.at("slide");
  const auto stopped = transitions.at("fade");
  cancelAllTweens(gt);
  cancelAllTransitions(transitions);
  EXPECT_TRUE(gt.empty());
  EXPECT_TRUE(transitions.empty());
  EXPECT_TRUE(paused.isPaused()) << "paused, not finished";
  EXPECT_TRUE(paused.isActive());
  EXPECT_FALSE(stopped.isActive());
  const double x = box->x;
  scheduler.advanceBy(2000);
  EXPECT_EQ(box->x, x);
}

}  // namespace
}  // namespace nimbrel
