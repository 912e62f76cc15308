/*
 * Checks that deferAction runs an action from the scheduler's next timer pass, not at the call
 * itself, and keeps one timerStash entry per key until then. Time is moved by advanceBy, so a test
 * can look at the state between the press and the pass.
 */
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "app/DeferredAction.h"

namespace nimbrel {
namespace {

class DeferredAction : public ::testing::Test, public testsupport::AppFixture {
 protected:
  std::unique_ptr<engine::Engine> engine = makeEngine();
  // Built on the engine, so it is declared after it and destroyed first.
  AppState state{*engine};
};

TEST_F(DeferredAction, RunsAtTheNextTimerPassAndLeavesTheRegistry) {
  int acted = 0;
  deferAction(state, "newTimer_home", [&] {
    ++acted;
    // Looked at inside the action, because after the pass an entry removed too late would be gone
    // as well.
    EXPECT_EQ(state.timerStash.count("newTimer_home"), 0u) << "the entry is cancelled before the action";
  });
  EXPECT_EQ(acted, 0) << "never inside the handler";
  EXPECT_EQ(state.timerStash.count("newTimer_home"), 1u);
  engine->scheduler().advanceBy(0);
  EXPECT_EQ(acted, 1);
  EXPECT_TRUE(state.timerStash.empty());
}

TEST_F(DeferredAction, APendingActionIsDroppedByCancelAll) {
  int acted = 0;
  deferAction(state, "newTimer_next", [&] { ++acted; });
  state.cancelAllForSceneExit();
  engine->scheduler().advanceBy(100);
  EXPECT_EQ(acted, 0);
}

TEST_F(DeferredAction, TwoPressesBeforeItFiresActOnce) {
  int acted = 0;
  deferAction(state, "newTimer_picker", [&] { ++acted; });
  deferAction(state, "newTimer_picker", [&] { ++acted; });
  engine->scheduler().advanceBy(100);
  EXPECT_EQ(acted, 1);
  EXPECT_TRUE(state.timerStash.empty());
}

TEST_F(DeferredAction, TwoPressesAndThenLeavingTheSceneActNever) {
  // Records which press acted, not just how many did.
  std::vector<int> acted;
  deferAction(state, "newTimer_next", [&] { acted.push_back(1); });
  deferAction(state, "newTimer_next", [&] { acted.push_back(2); });
  // A timer left over from the first press would be outside the registry and could survive the
  // cancel.
  EXPECT_EQ(engine->scheduler().pendingTimerCount(), 1u) << "one timer, the registry's";
  state.cancelAllForSceneExit();
  engine->scheduler().advanceBy(100);
  EXPECT_TRUE(acted.empty());

  deferAction(state, "newTimer_next", [&] { acted.push_back(3); });
  engine->scheduler().advanceBy(0);
  EXPECT_EQ(acted, std::vector<int>{3}) << "a press after the cancel acts again";
}

TEST_F(DeferredAction, DifferentKeysActIndependently) {
  std::vector<std::string> order;
  deferAction(state, "a", [&] { order.push_back("a"); });
  deferAction(state, "b", [&] { order.push_back("b"); });
  // One pass runs both, in the order they were deferred.
  engine->scheduler().advanceBy(0);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace nimbrel
