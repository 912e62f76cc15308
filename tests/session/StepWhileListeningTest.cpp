// Listen mode on the practice screen, its microphone hearing silence: a step
// while it listens starts the run again on the position moved to, and
// leaving the screen afterwards leaves nothing of it running.
#include <gtest/gtest.h>

#include "PracticeFixture.h"

namespace nimbrel {
namespace {

using testsupport::Position;
using testsupport::Row;
using testsupport::rowWith;

std::vector<Position> threePositions() {
  const Position p{"0", "P", "", {Row(7), Row(7), Row(7), Row(7), rowWith(1, "R"), rowWith(1, "N")}};
  return {p, p, p};
}

// A press that steps the practice screen: a button of its bar, or a key.
struct Step {
  const char* what;
  const char* button;  // nullptr: the key
  engine::Key key;
};

class StepWhileListening : public ::testing::TestWithParam<Step>, public testsupport::PracticeFixture {
 protected:
  void press(const Step& step) {
    if (step.button) {
      tap(step.button);
    } else {
      engine->keyPressed(step.key);
    }
  }
};

TEST_P(StepWhileListening, ListensOnTheNewPositionAndLeavingStopsEverything) {
  start();
  const std::size_t menuTimers = engine->scheduler().pendingTimerCount();
  open(threePositions());
  wait(1500);
  tap("butListen");
  ASSERT_TRUE(scene().listeningToPosition());
  wait(500);
  press(GetParam());
  wait(500);
  ASSERT_TRUE(scene().listeningToPosition()) << "the run goes on with the position moved to";
  tap("butHome");
  wait(3000);  // past the microphone's silence check of every run
  ASSERT_EQ(engine->scenes().currentName(), "mainmenu");
  EXPECT_FALSE(engine->scenes().isLoaded("jamsession"));
  EXPECT_FALSE(engine->audio().listening());
  EXPECT_EQ(engine->scheduler().pendingTimerCount(), menuTimers) << "a timer of the practice screen outlived it";
}

INSTANTIATE_TEST_SUITE_P(BarAndKeys, StepWhileListening,
                         ::testing::Values(Step{"Next", "butNext", {}}, Step{"Previous", "butPrev", {}},
                                           Step{"Restart", "butRestart", {}},
                                           Step{"LeftKey", nullptr, engine::Key::Left},
                                           Step{"RightKey", nullptr, engine::Key::Right}),
                         [](const ::testing::TestParamInfo<Step>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace nimbrel
