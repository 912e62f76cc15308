// The tempo, metronome and loop-by-bars controls of the settings window:
// where they sit, what they start at, and what Save and Cancel do with them.
#include <gtest/gtest.h>

#include "SettingsWindowFixture.h"
#include "app/Settings.h"
#include "engine/widgets/Window.h"
#include "session/PracticeControls.h"

namespace nimbrel {
namespace {

using testsupport::Position;

using testsupport::readFile;

class PracticeControls : public ::testing::Test, public testsupport::SettingsWindowFixture {
 protected:
  std::filesystem::path practiceFile() { return dir / "docs" / "NimbrelPractice.json"; }
  std::vector<Position> lesson() {
    testsupport::Row row(7);
    row[0] = {"R", "1"};
    return {{"0", "P1", "", {row}}, {"1", "P2", "", {row}}};
  }
  // Returns an empty string both for a widget that is not there and for one without a caption.
  // Expected captions are not empty, so either case fails the comparison.
  std::string captionOf(const std::string& name) {
    for (const auto& w : gui().describeWidgets()) {
      if (w["name"] == name) return w.value("caption", "");
    }
    return "";
  }
  // Drags the slider's knob until it shows `target`, as a finger would.
  void dragSlider(const std::string& name, int target) {
    const auto box = gui().findWidget(name)->screenBox();
    ASSERT_TRUE(box);
    const double y = (box->top + box->bottom) / 2;
    // Starting near the left edge lets the drag reach values below the present one, such as 60
    // from a tempo of 100.
    double x = box->left + 5;
    engine->touchBegan({x, y});
    // Moves one unit at a time so that no value is jumped over for want of a finer step. A slider
    // without a value ends the loop at once, and the right edge ends it for a target that is never
    // reached; the last assertion then reports either.
    while (gui().value(name).value_or(target) != target && x < box->right) {
      x += 1;
      engine->touchMoved({x, y});
    }
    engine->touchEnded({x, y});
    // Runs whatever the release made due at the present time, before the value is read for good.
    wait(0);
    // A failed assertion here returns from this helper only; the calling test goes on.
    ASSERT_EQ(gui().value(name), target) << name;
  }
};

// One record and the texts the window must show for it. The texts are written out in full, so the
// wording is tested along with the values, including "every bar" for a step of one.
struct Opening {
  const char* name;
  PracticeRecord practice;
  const char* tempoText;
  const char* metronome;
  const char* barsSwitch;
  const char* barsText;
};

// Lets a failing case be reported by its name instead of by the bytes of the struct.
void PrintTo(const Opening& o, std::ostream* out) { *out << o.name; }

// PracticeControls already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class PracticeControlsOpen : public PracticeControls, public ::testing::WithParamInterface<Opening> {};

TEST_P(PracticeControlsOpen, StartAtTheRecordsValues) {
  start();
  // Must come after start, which creates the state, and before the window opens and takes its
  // values from the record.
  state->practice = GetParam().practice;
  open(lesson());
  openWindow();
  const PracticeRecord& p = GetParam().practice;
  EXPECT_EQ(gui().value(kTempoSlider), p.Tempo);
  EXPECT_EQ(gui().caption(kTempoText), GetParam().tempoText);
  EXPECT_EQ(gui().toggleState(kMetronomeSwitch), p.Metronome);
  EXPECT_EQ(captionOf(kMetronomeSwitch), GetParam().metronome);
  EXPECT_EQ(gui().toggleState(kBarsSwitch), p.LoopBars);
  EXPECT_EQ(captionOf(kBarsSwitch), GetParam().barsSwitch);
  EXPECT_EQ(gui().value(kBarsSlider), p.BarsPerStep);
  EXPECT_EQ(gui().caption(kBarsText), GetParam().barsText);
}

INSTANTIATE_TEST_SUITE_P(
    Records, PracticeControlsOpen,
    ::testing::Values(
        Opening{"defaults", PracticeRecord{}, "Tempo 100 %", "Metronome Off", "Loop by Bars Off", "Step every 2 bars"},
        Opening{"slowest, one bar", PracticeRecord{.Tempo = 50, .Metronome = true, .LoopBars = true, .BarsPerStep = 1},
                "Tempo 50 %", "Metronome On", "Loop by Bars On", "Step every bar"},
        Opening{"fastest, eight bars",
                PracticeRecord{.Tempo = 150, .Metronome = false, .LoopBars = true, .BarsPerStep = 8}, "Tempo 150 %",
                "Metronome Off", "Loop by Bars On", "Step every 8 bars"}));

TEST_F(PracticeControls, SitInsideTheWindowAboveTheButtonsWithoutCoveringOneAnother) {
  open(lesson());
  openWindow();
  const auto window = gui().findWindow(kSettingsWindow)->screenBox();
  const auto save = gui().findWidget("buttonSave")->screenBox();
  ASSERT_TRUE(window && save);
  std::vector<std::pair<std::string, engine::Bounds>> boxes;
  // The names stand in the expected order from top to bottom, and the loop after this one relies
  // on that order.
  for (const char* name :
       {"AudioSet", kLoopSlider, kTempoText, kTempoSlider, kMetronomeSwitch, kBarsSwitch, kBarsText, kBarsSlider}) {
    const auto box = gui().findWidget(name)->screenBox();
    ASSERT_TRUE(box) << name;
    EXPECT_GE(box->left, window->left) << name;
    EXPECT_LE(box->right, window->right) << name;
    EXPECT_LT(box->bottom, save->top) << name;
    boxes.emplace_back(name, *box);
  }
  // Screen y grows downwards. Each box may touch the next one but not reach into it, so comparing
  // neighbours is enough to keep all of them apart.
  for (std::size_t i = 1; i < boxes.size(); ++i) {
    EXPECT_LE(boxes[i - 1].second.bottom, boxes[i].second.top)
        << boxes[i - 1].first << " reaches into " << boxes[i].first;
  }
}

TEST_F(PracticeControls, SlidersRewriteTheirLabelsAsTheyMove) {
  open(lesson());
  openWindow();
  dragSlider(kTempoSlider, 60);
  EXPECT_EQ(gui().caption(kTempoText), "Tempo 60 %");
  dragSlider(kBarsSlider, 1);
  EXPECT_EQ(gui().caption(kBarsText), "Step every bar");
  dragSlider(kBarsSlider, 4);
  EXPECT_EQ(gui().caption(kBarsText), "Step every 4 bars");
  EXPECT_EQ(gui().caption(kLoopText), "Loop every 60 seconds") << "the loop's label is left alone";
}

TEST_F(PracticeControls, SaveWritesThePracticeFileAndLeavesTheSettingsKeysAlone) {
  open(lesson());
  // Rules out an earlier file, so the one read below must have come from pressing Save.
  ASSERT_FALSE(std::filesystem::exists(practiceFile())) << "start-up writes no practice file";
  openWindow();
  dragSlider(kTempoSlider, 75);
  press(kMetronomeSwitch);
  press(kBarsSwitch);
  dragSlider(kBarsSlider, 3);
  press("buttonSave");
  const PracticeRecord saved{.Tempo = 75, .Metronome = true, .LoopBars = true, .BarsPerStep = 3};
  EXPECT_EQ(state->practice, saved);
  EXPECT_EQ(state->practice, saved);
  // Both sides are parsed, so key order and spacing do not matter, but a surplus or missing key
  // does.
  EXPECT_EQ(nlohmann::json::parse(readFile(practiceFile())),
            nlohmann::json::parse(R"({"Tempo": 75, "Metronome": true, "LoopBars": true, "BarsPerStep": 3})"));
  // Compares the whole object with the defaults, so a practice value that strayed into the
  // settings file would fail here.
  EXPECT_EQ(nlohmann::json::parse(readFile(settingsFile())), settingsToJson(SettingsRecord{}));
}

TEST_F(PracticeControls, CancelLeavesTheRecordAndBothFiles) {
  start();
  state->practice = PracticeRecord{.Tempo = 80, .Metronome = false, .LoopBars = false, .BarsPerStep = 2};
  open(lesson());
  openWindow();
  // Saves once without a change, so that both files exist and there is something to compare after
  // the cancel.
  press("buttonSave");
  const std::string practiceBefore = readFile(practiceFile());
  const std::string settingsBefore = readFile(settingsFile());
  openWindow();
  dragSlider(kTempoSlider, 125);
  press(kMetronomeSwitch);
  press(kBarsSwitch);
  dragSlider(kBarsSlider, 6);
  press("buttonCancel");
  EXPECT_EQ(state->practice, (PracticeRecord{.Tempo = 80, .Metronome = false, .LoopBars = false, .BarsPerStep = 2}));
  EXPECT_EQ(readFile(practiceFile()), practiceBefore);
  EXPECT_EQ(readFile(settingsFile()), settingsBefore);
  openWindow();
  EXPECT_EQ(gui().value(kTempoSlider), 80) << "the next window starts from the record again";
  EXPECT_EQ(gui().toggleState(kMetronomeSwitch), false);
}

TEST_F(PracticeControls, AFailedPracticeWriteKeepsTheNewValuesAndStillWritesTheSettings) {
  open(lesson());
  // A directory in the place of the file makes the write fail, whatever rights the test runs with.
  std::filesystem::create_directories(practiceFile());
  openWindow();
  press(kMetronomeSwitch);
  // Changes a value of the settings record too, so the check below can tell a fresh settings write
  // from an old file.
  press("LeftHanded");
  press("buttonSave");
  EXPECT_TRUE(state->practice.Metronome);
  EXPECT_TRUE(std::filesystem::is_directory(practiceFile()));
  EXPECT_EQ(nlohmann::json::parse(readFile(settingsFile()))["LeftHanded"], true);
  // The failed write must not keep the player from getting back to the practice screen.
  EXPECT_EQ(engine->scenes().currentName(), "jamsession");
}

}  // namespace
}  // namespace nimbrel
