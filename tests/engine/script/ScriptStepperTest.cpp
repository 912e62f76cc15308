/*
 * Runs parsed scripts through a ScriptStepper on an Engine with RecordingAudio. Each step()
 * returns either a ScriptWait with the milliseconds still to pass or, at the end, a ScriptResult.
 * The test lets that time pass with advanceBy() on the engine's scheduler and steps again, while
 * the stepper's messages and dumps collect in two string streams.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/audio/RecordingAudio.h"
#include "engine/runtime/Engine.h"
#include "engine/script/ScriptStepper.h"

namespace engine {
namespace {

// A host that lets no time pass by itself: the test moves the clock.
class StillHost : public ScriptHost {
 public:
  explicit StillHost(Engine& engine) : engine_(engine) {}
  Engine& engine() override { return engine_; }
  // Does nothing, so time moves only where a test calls advanceBy().
  void wait(double) override {}
  bool screenshot(const std::filesystem::path&) override { return false; }

 private:
  Engine& engine_;
};

class Stepper : public ::testing::Test {
 protected:
  Stepper() : engine_(EngineOptions{}, std::make_unique<RecordingAudio>()), host_(engine_) {}

  ScriptStepper start(const std::string& text) {
    auto parsed = parseScript(text);
    // ASSERT cannot be used in a function that returns a value. After a failed parse the std::get
    // below throws, which also fails the test.
    EXPECT_TRUE(std::holds_alternative<std::vector<ScriptCommand>>(parsed));
    return ScriptStepper(std::get<std::vector<ScriptCommand>>(parsed), host_, errors_, output_);
  }
  static double waitOf(const std::variant<ScriptWait, ScriptResult>& next) {
    const auto* wait = std::get_if<ScriptWait>(&next);
    // A script that has ended gives -1, which matches none of the expected waits.
    return wait ? wait->ms : -1;
  }

  Engine engine_;
  // Declared after engine_, to which it keeps a reference.
  StillHost host_;
  std::ostringstream errors_;
  std::ostringstream output_;
};

TEST_F(Stepper, AsksForEachWaitAndAStepBeforeItHasPassedAsksForTheRest) {
  ScriptStepper stepper = start("wait 100\nwait 50\n");
  EXPECT_DOUBLE_EQ(waitOf(stepper.step()), 100);
  engine_.scheduler().advanceBy(40);
  // 40 of the 100 ms have passed, so 60 remain; the step does not start the wait anew.
  EXPECT_DOUBLE_EQ(waitOf(stepper.step()), 60);
  engine_.scheduler().advanceBy(60);
  EXPECT_DOUBLE_EQ(waitOf(stepper.step()), 50);
  engine_.scheduler().advanceBy(70);  // a late call is fine
  const auto end = stepper.step();
  ASSERT_TRUE(std::holds_alternative<ScriptResult>(end));
  EXPECT_EQ(std::get<ScriptResult>(end).exitStatus, 0);
  EXPECT_TRUE(stepper.done());
}

TEST_F(Stepper, ADragLetsAFrameOfTimePassBetweenMoves) {
  ScriptStepper stepper = start("drag 0 0 100 0 50\n");
  int waits = 0;
  double total = 0;
  for (auto next = stepper.step(); std::holds_alternative<ScriptWait>(next); next = stepper.step()) {
    ++waits;
    total += waitOf(next);
    engine_.scheduler().advanceBy(waitOf(next));
  }
  // 50 ms × 60 / 1000 = 3 frames of about 16.67 ms each.
  EXPECT_EQ(waits, 3);           // 50 ms at 60 frames a second
  EXPECT_NEAR(total, 50, 0.01);  // the clock counts microseconds
}

TEST_F(Stepper, DumpToADashWritesTheStateToTheOutput) {
  ScriptStepper stepper = start("dump -\n");
  ASSERT_TRUE(std::holds_alternative<ScriptResult>(stepper.step()));
  // The last argument turns off exceptions, so bad JSON comes back as a discarded value.
  const auto state = nlohmann::json::parse(output_.str(), nullptr, false);
  ASSERT_FALSE(state.is_discarded()) << output_.str();
  EXPECT_TRUE(state.contains("scene"));
  EXPECT_TRUE(state.contains("frames"));
}

TEST_F(Stepper, AQuitDuringAWaitEndsTheScriptAndAFailureSaysWhere) {
  // The second command would fail if it were reached; the quit request ends the script before
  // that.
  ScriptStepper quitting = start("wait 1000\nexpect-scene elsewhere\n");
  EXPECT_DOUBLE_EQ(waitOf(quitting.step()), 1000);
  engine_.requestQuit();
  const auto quit = quitting.step();
  ASSERT_TRUE(std::holds_alternative<ScriptResult>(quit));
  EXPECT_TRUE(std::get<ScriptResult>(quit).quit);

  // engine_ has already been asked to quit, so the failing script needs an engine of its own.
  Engine fresh(EngineOptions{}, std::make_unique<RecordingAudio>());
  StillHost host(fresh);
  auto parsed = parseScript("wait 10\nexpect-scene elsewhere\n");
  ScriptStepper failing(std::get<std::vector<ScriptCommand>>(parsed), host, errors_, output_);
  EXPECT_DOUBLE_EQ(waitOf(failing.step()), 10);
  fresh.scheduler().advanceBy(10);
  const auto failed = failing.step();
  ASSERT_TRUE(std::holds_alternative<ScriptResult>(failed));
  EXPECT_EQ(std::get<ScriptResult>(failed).exitStatus, 1);
  EXPECT_NE(errors_.str().find("line 2: expect-scene elsewhere"), std::string::npos) << errors_.str();
}

}  // namespace
}  // namespace engine
