/*
 * Drives the practice screen through its buttons in virtual time and checks which position is
 * shown, when the loop steps and what reaches the audio channel. The sample lesson puts each
 * position's note in a column of its own, and the fixture reads the number back from the drawing,
 * so tests judge the screen and not just the session's counter. Next acts on the following timer
 * pass, so presses are followed by a zero wait, while the loop button acts at once and is tapped
 * directly. Settings needed from entry are written between start and open. Sound is judged by
 * channel state and by the log of recorded calls.
 */
#include <gtest/gtest.h>

#include "PracticeFixture.h"

namespace nimbrel {
namespace {

using testsupport::Position;
using testsupport::rowWith;

// Five positions, each with one note in its own column, so the drawing tells which is shown.
std::vector<Position> fivePositions(const std::string& music = "") {
  // Position i has fret i, the name "P" and i, and its note in column i, so position 3 is titled
  // "Fret 3 - P3". An empty music name means a lesson without a track.
  std::vector<Position> p;
  for (int i = 1; i <= 5; ++i) p.push_back({std::to_string(i), "P" + std::to_string(i), music, {rowWith(i, "N")}});
  return p;
}

class Playback : public ::testing::Test, public testsupport::PracticeFixture {
 protected:
  // Reads the shown position off the one drawn note: x 437 is the third column, so position 3.
  // Returns 0 unless exactly one note is drawn, which also catches an old drawing left under a new
  // one, and -1 for an x that is no column.
  int shown() {
    const auto n = notes();
    if (n.size() != 1) return 0;
    const std::vector<double> columns{155, 300, 437, 565, 688, 820, 945};
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (n[0].x == columns[i]) return static_cast<int>(i + 1);
    }
    return -1;
  }
  void press(const std::string& button) {
    tap(button);
    wait(0);
  }
};

TEST_F(Playback, NextPreviousAndRestartWrapAround) {
  open(fivePositions());
  EXPECT_EQ(shown(), 1);
  EXPECT_EQ(title(), "Fret 1 - P1");
  press("butPrev");
  EXPECT_EQ(shown(), 5);
  press("butNext");
  EXPECT_EQ(shown(), 1);
  press("butNext");
  press("butNext");
  EXPECT_EQ(shown(), 3);
  EXPECT_EQ(scene().session().currentPosition, 3);
  press("butRestart");
  EXPECT_EQ(shown(), 1);
}

// Buttons to press in order, then a wait, and the full list of draws expected. A position drawn
// twice would appear twice in the list and fail.
struct DrawCase {
  const char* what;
  std::vector<const char*> presses;
  double thenWaitMs;
  std::vector<int> drawn;  // every position drawn since the lesson was chosen
};

void PrintTo(const DrawCase& c, std::ostream* out) { *out << c.what; }

class PositionsDrawn : public Playback, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(PositionsDrawn, EnteringAndEachStepDrawOnePositionOnce) {
  const auto& c = GetParam();
  open(fivePositions());
  for (const char* button : c.presses) press(button);
  wait(c.thenWaitMs);
  EXPECT_EQ(positionsDrawn, c.drawn) << c.what;
}

// The loop case leaves Loop_value as it starts and waits 60 ticks, 61,200 ms, in which exactly one
// step must fall.
INSTANTIATE_TEST_SUITE_P(Cases, PositionsDrawn,
                         ::testing::Values(DrawCase{"entering", {}, 0, {1}}, DrawCase{"next", {"butNext"}, 0, {1, 2}},
                                           DrawCase{"previous", {"butPrev"}, 0, {1, 5}},
                                           DrawCase{"restart", {"butNext", "butRestart"}, 0, {1, 2, 1}},
                                           DrawCase{"a loop step", {"butLoop"}, 60 * 1020, {1, 2}}));

TEST_F(Playback, ALessonOfOnePositionRedrawsIt) {
  open({{"0", "Only", "", {rowWith(2, "N")}}});
  for (const char* b : {"butNext", "butPrev", "butRestart"}) {
    press(b);
    // The position steps onto itself, and its note in column 2 must still be the only one drawn.
    EXPECT_EQ(shown(), 2) << b;
  }
}

TEST_F(Playback, ButtonsActOnTheNextTimerPassNotInsideTheTouch) {
  open(fivePositions());
  // Uses tap and not press, because press would already run the timer pass and hide the delay
  // tested here.
  tap("butNext");
  EXPECT_EQ(shown(), 1);
  // The pending action is kept in the stash under its name and must be gone once it has run.
  EXPECT_EQ(state->timerStash.count("newTimer_next"), 1u);
  wait(0);
  EXPECT_EQ(shown(), 2);
  EXPECT_TRUE(state->timerStash.empty());
}

TEST_F(Playback, TheLoopCountsDownInTicksOf1020Milliseconds) {
  // Called before open so that the state exists and the loop value is in place when the lesson
  // opens.
  start();
  state->settings.Loop_value = 3;
  open(fivePositions());
  tap("butLoop");  // acts at once
  EXPECT_TRUE(scene().loopOn());
  EXPECT_EQ(countdown(), "");
  EXPECT_EQ(shown(), 1);
  wait(1019);
  EXPECT_EQ(countdown(), "");
  wait(1);
  EXPECT_EQ(countdown(), "2");
  wait(1020);
  EXPECT_EQ(countdown(), "1");
  EXPECT_EQ(shown(), 1);
  wait(1020);
  EXPECT_EQ(shown(), 2) << "the next position at 3.06 s";
  EXPECT_EQ(countdown(), "1") << "the last number stays until the next tick";
  wait(1020);
  // With a value of 3 the ticks at 1020 and 2040 ms show 2 and 1, the one at 3060 ms steps, and
  // this one at 4080 ms begins the next count at 2.
  EXPECT_EQ(countdown(), "2");
  EXPECT_EQ(shown(), 2);
}

TEST_F(Playback, NextDuringTheLoopRestartsTheCount) {
  start();
  state->settings.Loop_value = 3;
  open(fivePositions());
  tap("butLoop");
  wait(2500);  // ticks at 1.02 and 2.04 s: "1" shown
  press("butNext");
  EXPECT_EQ(shown(), 2);
  // This wait ends at 2500 + 2559 = 5059 ms. A count not restarted would have stepped on the tick
  // at 3060 ms, so position 2 still showing proves the restart.
  wait(1020 * 3 - 500 - 1);  // to just before the third tick after the press
  EXPECT_EQ(shown(), 2);
  wait(1020);
  EXPECT_EQ(shown(), 3);
}

TEST_F(Playback, WithLoopValueOneEveryTickSteps) {
  start();
  state->settings.Loop_value = 1;
  open(fivePositions());
  tap("butLoop");
  wait(1020);
  EXPECT_EQ(shown(), 2);
  // A count of one has no number left to show, as its first tick is already the step.
  EXPECT_EQ(countdown(), "");
  wait(1020 * 4);
  EXPECT_EQ(shown(), 1) << "wrapped after 5";
}

TEST_F(Playback, TheLoopButtonTurnsWhileTheLoopRuns) {
  open(fivePositions());
  auto loop = named("butLoop");
  tap("butLoop");
  wait(1000);  // 60 frames: 20 turns of 10 degrees
  EXPECT_NEAR(loop->rotation, 200, 10);
  tap("butLoop");
  EXPECT_FALSE(scene().loopOn());
  EXPECT_EQ(countdown(), "");
  const double kept = loop->rotation;
  // The stopped loop must leave no frame listener turning the button, so the angle is compared
  // exactly after another second.
  wait(1000);
  EXPECT_EQ(loop->rotation, kept) << "it keeps its angle when the loop stops";
}

TEST_F(Playback, TheSettingsButtonStopsTheLoop) {
  start();
  state->settings.Loop_value = 2;
  open(fivePositions());
  tap("butLoop");
  // One tick into a count of two: the next one would step, so a loop left running would show in
  // the long wait below.
  wait(1020);
  EXPECT_EQ(countdown(), "1");
  press("butSet");
  EXPECT_FALSE(scene().loopOn());
  EXPECT_EQ(countdown(), "");
  wait(10'000);
  EXPECT_EQ(shown(), 1);
}

TEST_F(Playback, HomeWithTheLoopRunningLeavesNothingBehind) {
  open(fivePositions());
  // Counted before the loop starts, so a loop timer that outlives the visit would push the later
  // count above it.
  const std::size_t baseTimers = engine->scheduler().pendingTimerCount();
  tap("butLoop");
  wait(500);
  press("butHome");
  wait(400);  // the slide back to the menu
  EXPECT_EQ(engine->scenes().currentName(), "mainmenu");
  EXPECT_FALSE(engine->scenes().isLoaded("jamsession")) << "the menu removes the practice scene";
  EXPECT_EQ(engine->stage().overlay().size(), 0u) << "the root target is gone";
  EXPECT_EQ(engine->stage().scenes().size(), 1u);
  EXPECT_LE(engine->scheduler().pendingTimerCount(), baseTimers);
  EXPECT_TRUE(state->timerStash.empty());
  // Counted once the practice scene is gone. The number must then hold for ten seconds, with no
  // timers left pending.
  const std::size_t listeners = engine->scheduler().frameListenerCount();
  wait(10'000);
  EXPECT_EQ(engine->scheduler().frameListenerCount(), listeners);
  EXPECT_EQ(engine->scheduler().pendingTimerCount(), 0u);
}

TEST_F(Playback, AudioOffAtEntryLoadsNothingAndButtonsLeaveTheChannelAlone) {
  // The lesson does name a track, so the empty call log is owed to the audio setting and not to
  // missing music.
  open(fivePositions("backing_test.ogg"));
  press("butSet");
  press("butHome");
  wait(400);
  EXPECT_TRUE(recording->calls().empty());
}

TEST_F(Playback, AudioOnPlaysTheTrackLoopingAndHomeStopsIt) {
  start();
  state->settings.AudioSet = true;
  open(fivePositions("backing_test.ogg"));
  EXPECT_EQ(engine->audio().state(1), engine::ChannelState::Playing);
  EXPECT_EQ(engine->audio().fileOn(1), "backing_test.ogg");
  press("butSet");
  EXPECT_EQ(engine->audio().state(1), engine::ChannelState::Paused);
  // Applying the setting again resumes the paused track when audio is on; with audio off it pauses
  // rather than stops, which is why a single load serves all the switches.
  scene().applyAudioSetting();
  EXPECT_EQ(engine->audio().state(1), engine::ChannelState::Playing) << "resumed, not restarted";
  state->settings.AudioSet = false;
  scene().applyAudioSetting();
  EXPECT_EQ(engine->audio().state(1), engine::ChannelState::Paused);
  state->settings.AudioSet = true;
  scene().applyAudioSetting();
  press("butHome");
  EXPECT_EQ(engine->audio().state(1), engine::ChannelState::Stopped);
  // Lets the slide to the menu finish, so the scene has been destroyed and its release is the last
  // call in the log.
  wait(400);
  const auto& calls = recording->calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_NE(calls.front().find("load"), std::string::npos);
  EXPECT_NE(calls.front().find("backing_test.ogg"), std::string::npos);
  int loads = 0;
  for (const auto& c : calls) loads += c.rfind("load", 0) == 0 ? 1 : 0;
  EXPECT_EQ(loads, 1) << "later switches pause and resume the same track";
  EXPECT_NE(calls.back().find("release"), std::string::npos) << "the destroy phase releases it";
}

TEST_F(Playback, ASessionWithoutMusicPlaysNothing) {
  start();
  state->settings.AudioSet = true;
  open(fivePositions(""));
  EXPECT_EQ(engine->audio().state(1), engine::ChannelState::Stopped);
  EXPECT_TRUE(recording->calls().empty());
}

TEST_F(Playback, AMissingTrackPlaysNothingAndIsTriedAgain) {
  start();
  state->settings.AudioSet = true;
  open(fivePositions("backing_missing.ogg"));
  EXPECT_EQ(engine->audio().state(1), engine::ChannelState::Stopped);
  scene().applyAudioSetting();
  int loads = 0;
  for (const auto& c : recording->calls()) loads += c.rfind("load", 0) == 0 ? 1 : 0;
  // One attempt on opening and one when the setting is applied: a failed load is not remembered,
  // unlike a loaded track, which is reused.
  EXPECT_EQ(loads, 2);
}

TEST_F(Playback, EveryVisitStartsAfreshAtPositionOne) {
  open(fivePositions());
  press("butNext");
  tap("butLoop");
  // Leaves from position 2 with the loop running, so a second visit that kept either would be
  // noticed.
  press("butHome");
  wait(400);
  open(fivePositions());
  EXPECT_EQ(shown(), 1);
  EXPECT_FALSE(scene().loopOn());
  EXPECT_EQ(state->AppLastScene, AppScene::JamSession);
}

}  // namespace
}  // namespace nimbrel
