/*
 * Checks tweens of an object's properties, driven by a Scheduler that the tests advance by hand. A
 * TweenSpec names the target values, and Tweens moves the object towards them as the scheduler
 * runs, reporting through a handle that can pause, resume or cancel. The object stays owned by the
 * test.
 */
#include <gtest/gtest.h>

#include "engine/display/Shapes.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

class TweensTest : public ::testing::Test {
 protected:
  // Declared before tweens, which keeps using it, so that it is built first and destroyed last.
  Scheduler scheduler;
  Tweens tweens{scheduler};
  std::shared_ptr<Rectangle> box = std::make_shared<Rectangle>(Size{10, 10});
};

TEST_F(TweensTest, MovesPropertiesOverTheDurationAndCompletesOnce) {
  int completed = 0;
  TweenSpec spec;
  spec.to.x = 100;
  spec.to.alpha = 0;
  spec.durationMs = 1000;
  spec.onComplete = [&] { ++completed; };
  auto h = tweens.to(box, spec);
  scheduler.advanceBy(500);
  EXPECT_NEAR(box->x, 50, 1.0);
  EXPECT_NEAR(box->alpha, 0.5, 0.01);
  EXPECT_EQ(box->y, 0) << "untouched properties stay";
  scheduler.advanceBy(600);
  // The end value is exact, not the sum of small steps, and is held after the tween has finished.
  EXPECT_EQ(box->x, 100);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(h.isActive());
  scheduler.advanceBy(1000);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweensTest, PauseHoldsAndResumeContinues) {
  TweenSpec spec;
  spec.to.rotation = 360;
  spec.durationMs = 1000;
  auto h = tweens.to(box, spec);
  scheduler.advanceBy(250);
  h.pause();
  const double held = box->rotation;
  scheduler.advanceBy(5000);
  EXPECT_EQ(box->rotation, held);
  EXPECT_TRUE(h.isPaused());
  EXPECT_TRUE(h.isActive()) << "a paused tween is not finished";
  h.resume();
  scheduler.advanceBy(400);
  // The run time is 250 + 400 = 650 of 1000 ms, which is 234 degrees at a steady rate; the pause
  // does not count. The margin of 10 covers one frame, about 6 degrees.
  EXPECT_NEAR(box->rotation, 360 * 0.65, 10);
  scheduler.advanceBy(400);
  EXPECT_EQ(box->rotation, 360);
}

TEST_F(TweensTest, CancelStopsWithoutCompletingAndStaleHandlesDoNothing) {
  bool completed = false;
  TweenSpec spec;
  spec.to.y = 100;
  spec.durationMs = 100;
  spec.onComplete = [&] { completed = true; };
  auto h = tweens.to(box, spec);
  scheduler.advanceBy(50);
  EXPECT_TRUE(h.cancel());
  scheduler.advanceBy(100);
  EXPECT_FALSE(completed);
  EXPECT_LT(box->y, 100);
  EXPECT_FALSE(h.cancel());
  h.pause();
  h.resume();
}

TEST_F(TweensTest, ATweenEndsWhenItsObjectIsGone) {
  TweenSpec spec;
  spec.to.x = 100;
  auto h = tweens.to(box, spec);
  // This drops the last owner. The tween must not keep the object alive, and ends by itself
  // without a cancel.
  box.reset();
  scheduler.advanceBy(100);
  EXPECT_FALSE(h.isActive());
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweensTest, DelayWaitsBeforeStartingFromTheValueAtThatTime) {
  TweenSpec spec;
  spec.to.x = 100;
  spec.durationMs = 100;
  spec.delayMs = 200;
  tweens.to(box, spec);
  scheduler.advanceBy(150);
  // The tween begins at 200 ms and reads its start value then. At 250 ms it is half way from 50 to
  // 100, near 75.
  box->x = 50;  // moved by someone else before the tween begins
  scheduler.advanceBy(100);
  EXPECT_GT(box->x, 50);
  EXPECT_LT(box->x, 100);
}

}  // namespace
}  // namespace engine
