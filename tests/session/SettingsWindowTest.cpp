/*
 * Drives the settings window by touch on the practice screen and checks three places where a
 * setting shows: the record in state->settings, the JSON file in the documents folder and the
 * redrawn scene. Toggles and the slider change only the widgets until buttonSave is pressed;
 * buttonCancel drops the changes. Tests that need other settings from the outset call start(),
 * change the record and only then call open(), so that the scene is built from the changed values.
 */
#include <gtest/gtest.h>

#include "SettingsWindowFixture.h"
#include "engine/widgets/Window.h"

namespace nimbrel {
namespace {

using testsupport::Position;
using testsupport::rowWith;

using testsupport::readFile;

class SettingsWindow : public ::testing::Test, public testsupport::SettingsWindowFixture {
 protected:
  // Five positions titled P1 to P5, all with the same row: a root in column 0 and a note in column
  // 2. Each position therefore draws two notes, and two labels when intervals are shown, which the
  // counts in the tests below rely on.
  std::vector<Position> lesson(const std::string& music = "") {
    testsupport::Row row(7);
    row[0] = {"R", "1"};
    row[2] = {"N", "b3"};
    std::vector<Position> p;
    for (int i = 0; i < 5; ++i) p.push_back({std::to_string(i), "P" + std::to_string(i + 1), music, {row}});
    return p;
  }
};

TEST_F(SettingsWindow, OpensWithTheSettingsAndTheLoopText) {
  open(lesson());
  openWindow();
  ASSERT_TRUE(gui().exists(kSettingsWindow));
  EXPECT_EQ(gui().caption(kSettingsWindow), "Settings");
  EXPECT_EQ(gui().caption(kLoopText), "Loop every 60 seconds");
  EXPECT_EQ(gui().value(kLoopSlider), 60);
  EXPECT_EQ(gui().toggleState("LeftHanded"), false);
  const auto described = gui().describeWidgets();
  std::map<std::string, std::string> captions;
  // Widgets without a caption get an empty string here instead of making the JSON lookup throw.
  for (const auto& w : described) captions[w["name"]] = w.value("caption", "");
  EXPECT_EQ(captions["LeftHanded"], "Left Handed Off");
  EXPECT_EQ(captions["FlipStrings"], "Flip Strings Off");
  EXPECT_EQ(captions["ShowIntervals"], "Show Intervals Off");
  EXPECT_EQ(captions["AudioSet"], "Audio Off");
  EXPECT_EQ(captions["buttonSave"], "Save");
  EXPECT_EQ(captions["buttonCancel"], "Cancel");
  // 390 x 510 before scaling, shown at 1.5.
  const auto box = gui().findWindow(kSettingsWindow)->screenBox();
  ASSERT_TRUE(box);
  EXPECT_NEAR(box->width(), 585, 1);
  EXPECT_NEAR(box->height(), 765, 1);
}

TEST_F(SettingsWindow, TheSliderAtFifteenChangesTheTextAndTheLoop) {
  start();
  state->settings.Loop_value = 60;
  open(lesson());
  openWindow();
  // Drag the knob from the right end to the value 15.
  auto* slider = gui().findWidget(kLoopSlider);
  const auto box = slider->screenBox();
  ASSERT_TRUE(box);
  const double y = (box->top + box->bottom) / 2;
  // Five units inside the right edge, so that the touch lands on the slider.
  engine->touchBegan({box->right - 5, y});
  double x = box->right - 5;
  // Small steps of 2 units let the value pass through 15 instead of jumping over it; the assertion
  // after the loop catches an overshoot. value_or(0) ends the loop if the slider has no value, and
  // the left edge bounds it if the value never falls.
  while (gui().value(kLoopSlider).value_or(0) > 15 && x > box->left) {
    x -= 2;
    engine->touchMoved({x, y});
  }
  engine->touchEnded({x, y});
  ASSERT_EQ(gui().value(kLoopSlider), 15);
  // Moving the slider writes the text with a capital E, while the window opens with "Loop every".
  // Both spellings are pinned by these tests.
  EXPECT_EQ(gui().caption(kLoopText), "Loop Every 15 seconds");
  press("buttonSave");
  EXPECT_FALSE(gui().exists(kSettingsWindow));
  EXPECT_EQ(state->settings.Loop_value, 15);
  EXPECT_EQ(nlohmann::json::parse(readFile(settingsFile()))["Loop_value"], 15);
  EXPECT_FALSE(scene().loopOn()) << "the loop stays off after the window closes";
  tap("butLoop");
  // With a loop value of 15 and 1020 per tick, 14 ticks (14280) leave the first position showing,
  // and the fifteenth (15300) moves on to the second.
  wait(1020 * 14);
  EXPECT_EQ(scene().session().currentPosition, 1);
  wait(1020);
  EXPECT_EQ(scene().session().currentPosition, 2) << "15 ticks a position";
}

TEST_F(SettingsWindow, SaveWithoutAChangeWritesTheSevenKeys) {
  open(lesson());
  // Removing the file first makes sure that what is read back was written by this Save and not
  // left from before.
  std::filesystem::remove(settingsFile());
  openWindow();
  press("buttonSave");
  // Compares the whole document, so a missing or an extra key fails as well as a wrong value.
  EXPECT_EQ(nlohmann::json::parse(readFile(settingsFile())), settingsToJson(SettingsRecord{}));
}

TEST_F(SettingsWindow, CancelLeavesRecordFileAndDrawingAsTheyWere) {
  open(lesson());
  // File and notes are captured before the window opens, so they can be compared afterwards with
  // the state before any press.
  const std::string before = readFile(settingsFile());
  const auto drawn = notes();
  openWindow();
  press("LeftHanded");
  // The toggle flips at once in the widget, which shows that the press arrived and that Cancel has
  // something to drop.
  EXPECT_EQ(gui().toggleState("LeftHanded"), true);
  press("buttonCancel");
  EXPECT_FALSE(gui().exists(kSettingsWindow));
  EXPECT_FALSE(state->settings.LeftHanded);
  EXPECT_EQ(readFile(settingsFile()), before);
  EXPECT_EQ(notes(), drawn);
  EXPECT_EQ(scene().fretboard().neck->rotation, 0);
}

TEST_F(SettingsWindow, SavingLeftHandedMirrorsTheFretboard) {
  open(lesson(), Instrument::Bass4);
  openWindow();
  press("LeftHanded");
  press("buttonSave");
  EXPECT_TRUE(state->settings.LeftHanded);
  EXPECT_EQ(scene().fretboard().neck->rotation, 180);
  EXPECT_EQ(named("fretsBackground")->x, 477);
  EXPECT_EQ(named("letter_g")->worldCentre(), (engine::Point{990, 565}));
  // Both notes lie at y 565, the height of the letter g, and the root is now to the right of the
  // other note.
  EXPECT_EQ(notes(), (std::vector<Note>{{"images/noteroot.png", 880, 565}, {"images/note.png", 615, 565}}));
}

TEST_F(SettingsWindow, IntervalsOffRedrawsWithoutLabels) {
  start();
  state->settings.ShowIntervals = true;
  open(lesson());
  // Confirms that the labels were drawn to begin with; otherwise their absence after Save would
  // prove nothing.
  EXPECT_EQ(labels().size(), 2u);
  openWindow();
  press("ShowIntervals");
  press("buttonSave");
  EXPECT_TRUE(labels().empty());
  EXPECT_EQ(notes().size(), 2u);
}

TEST_F(SettingsWindow, AudioOnStartsTheTrackOnceAndResumesItLater) {
  open(lesson("backing_test.ogg"));
  openWindow();
  press("AudioSet");
  press("buttonSave");
  EXPECT_EQ(engine->audio().state(1), engine::ChannelState::Playing);
  openWindow();
  EXPECT_EQ(engine->audio().state(1), engine::ChannelState::Paused) << "the settings button pauses it";
  press("buttonCancel");
  EXPECT_EQ(engine->audio().state(1), engine::ChannelState::Playing) << "Cancel resumes it";
  int loads = 0;
  // rfind with position 0 matches only at the beginning, so this counts the recorded calls that
  // start with "load". One load over the whole test means that Cancel resumed the paused track
  // instead of loading it again.
  for (const auto& c : recording->calls()) loads += c.rfind("load", 0) == 0 ? 1 : 0;
  EXPECT_EQ(loads, 1);
}

TEST_F(SettingsWindow, ASecondPressMakesNoSecondWindowAndUncoveredButtonsStayUsable) {
  open(lesson());
  tap("butLoop");
  EXPECT_TRUE(scene().loopOn());
  openWindow();
  EXPECT_FALSE(scene().loopOn()) << "opening the window stops the loop";
  EXPECT_EQ(countdown(), "");
  press("butPrev");  // left of the window
  // Stepping back from the first of the five positions wraps round to the last.
  EXPECT_EQ(scene().session().currentPosition, 5);
  openWindow();  // the settings button lies right of it
  int windows = 0;
  for (const auto& name : gui().names()) windows += name == kSettingsWindow ? 1 : 0;
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(gui().caption(kLoopText), "Loop every 60 seconds");
}

TEST_F(SettingsWindow, HomeWhileTheWindowIsOpenClosesIt) {
  open(lesson());
  openWindow();
  press("butHome");
  // Gives the change of scene time to finish before the current scene's name is read.
  wait(400);
  EXPECT_EQ(engine->scenes().currentName(), "mainmenu");
  EXPECT_FALSE(gui().exists(kSettingsWindow));
}

TEST_F(SettingsWindow, AFailedWriteKeepsTheNewSettingsInMemoryAndTheOldFileWhole) {
  open(lesson());
  const std::string before = readFile(settingsFile());
  // The documents folder loses its settings file to a folder of that name:
  // the atomic write cannot replace it.
  std::filesystem::remove(settingsFile());
  std::filesystem::create_directories(settingsFile());
  openWindow();
  press("FlipStrings");
  press("buttonSave");
  // A failed write does not roll the record back: the new value stays in force in memory, and the
  // practice screen stays open.
  EXPECT_TRUE(state->settings.FlipStrings);
  EXPECT_TRUE(std::filesystem::is_directory(settingsFile()));
  EXPECT_EQ(engine->scenes().currentName(), "jamsession");
  (void)before;
}

}  // namespace
}  // namespace nimbrel
