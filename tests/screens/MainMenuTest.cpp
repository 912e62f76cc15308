#include <gtest/gtest.h>

#include <sstream>

#include "app/Startup.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/script/ScriptRunner.h"
#include "engine/widgets/Window.h"
#include "screens/MainMenuScene.h"
#include "screens/Scenes.h"
#include "support/HeadlessApp.h"
#include "support/TempDir.h"

namespace nimbrel {
namespace {

class MainMenu : public ::testing::Test {
 protected:
  // Called by the tests and not from SetUp, so that each can choose its edition. The two pointers
  // set here do not own anything and are null until this has run.
  void start(bool freeEdition = true) {
    app.start(dir / "docs", [freeEdition](StartupOptions& o) { o.isFreeEdition = freeEdition; });
    engine = app.engine.get();
    state = app.state;
    wait(300);
  }
  void wait(double ms) { engine->scheduler().advanceBy(ms); }
  // A missing control records a failure but lets the test go on; the point returned is then (-1,
  // -1), outside the stage, so a tap on it should hit nothing.
  engine::Point centre(const std::string& name) {
    const auto p = engine::centreOfNamed(*engine, name);
    EXPECT_TRUE(p) << name;
    return p.value_or(engine::Point{-1, -1});
  }
  // Press and release come at the same point with no time between them, so this cannot count as a
  // drag.
  void tapAt(engine::Point p) {
    engine->touchBegan(p);
    engine->touchEnded(p);
  }
  void tap(const std::string& name) { tapAt(centre(name)); }
  // The row is brought into view first, since a long list does not show every row at once. The
  // short wait lets the row's action run.
  void select(const std::string& caption) {
    auto p = engine->widgetHost()->revealRow(caption);
    ASSERT_TRUE(p) << caption;
    tapAt(*p);
    wait(50);
  }
  // Empty when no lessons list is shown, so a comparison fails cleanly in that case.
  std::vector<std::string> shownCaptions() {
    std::vector<std::string> out;
    if (auto data = state->GUI->shownList(kLessonsList)) {
      for (const auto& row : data->rows) out.push_back(row.caption);
    }
    return out;
  }
  std::string scene() { return engine->scenes().currentName(); }

  testsupport::TempDir dir;
  testsupport::HeadlessApp app;
  // The name matches the namespace, but lookup before "::" ignores variables, so engine::Point
  // still means the namespace's type.
  engine::Engine* engine = nullptr;
  AppState* state = nullptr;
};

TEST_F(MainMenu, TheSheetOpensAllScalesThenBassThenALesson) {
  start(true);
  // An empty scene under this name lets the test see where the free edition goes without running
  // the real screen.
  engine->scenes().registerScene("interactiveads", [] { return std::make_unique<engine::Scene>(); });
  tap("musicSheet");
  wait(50);
  ASSERT_TRUE(state->GUI->exists(kLessonsWindow));
  EXPECT_EQ(state->GUI->caption(kLessonsWindow), "All Scales");
  EXPECT_EQ(shownCaptions(), (std::vector<std::string>{"Bass", "Guitar", "Ukulele", "Baritone Ukulele"}));
  select("Bass");
  // Longer than the usual 50 ms because the bass list replaces the instruments inside the same
  // window.
  wait(500);
  ASSERT_TRUE(state->GUI->exists(kLessonsWindow)) << "the window stays open";
  EXPECT_EQ(state->GUI->caption(kLessonsWindow), "All Scales");
  auto shown = state->GUI->shownList(kLessonsList);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->parentList) << "the bass lessons link back";
  EXPECT_EQ(shown->rows.size(), 67u);
  select("C Major");
  EXPECT_FALSE(state->GUI->exists(kLessonsWindow));
  // This is the bass lesson's code; the guitar has a "C Major" with another one, so it proves that
  // the choice came from the sub-list.
  EXPECT_EQ(state->AppIDCode, "78326044-1256-4c8a-8106-94af23d6e42e");
  EXPECT_EQ(state->LessonType, "System");
  EXPECT_EQ(state->SelectedInstrument, Instrument::Bass4);
  EXPECT_EQ(scene(), "interactiveads");
}

// The same choice of a lesson goes to the practice screen here, where the free edition goes to
// "interactiveads".
TEST_F(MainMenu, ThePremiumGuitarPickerLeadsToThePracticeScreen) {
  start(false);
  tap("pickGuitar");
  wait(50);
  EXPECT_EQ(state->GUI->caption(kLessonsWindow), "Guitar Scales");
  auto shown = state->GUI->shownList(kLessonsList);
  ASSERT_TRUE(shown);
  EXPECT_FALSE(shown->parentList) << "no back control";
  const auto captions = shownCaptions();
  ASSERT_GE(captions.size(), 3u);
  EXPECT_EQ(captions[0], "A # Blues");
  EXPECT_EQ(captions[1], "A # Major");
  EXPECT_EQ(captions[2], "A # Major Modes in Parallel");
  EXPECT_EQ(captions.back(), "G b Minor Pentatonic");
  select("C Major");
  wait(300);
  EXPECT_EQ(scene(), "jamsession");
  EXPECT_EQ(state->SelectedInstrument, Instrument::Guitar);
  EXPECT_EQ(state->AppIDCode, "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7");
}

struct CaptionCase {
  const char* picker;
  const char* caption;
};

// MainMenu already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PickerCaptions : public MainMenu, public ::testing::WithParamInterface<CaptionCase> {};

// The captions use the instrument's code, so "pickBariUke" gives "BariUke Scales" although the All
// Scales list calls it "Baritone Ukulele".
TEST_P(PickerCaptions, NameTheInstrumentCode) {
  start();
  tap(GetParam().picker);
  wait(50);
  EXPECT_EQ(state->GUI->caption(kLessonsWindow), GetParam().caption);
}

INSTANTIATE_TEST_SUITE_P(Cases, PickerCaptions,
                         ::testing::Values(CaptionCase{"pickBariUke", "BariUke Scales"},
                                           CaptionCase{"pickBass", "Bass4 Scales"},
                                           CaptionCase{"pickUkulele", "Ukulele Scales"},
                                           CaptionCase{"pickGuitar", "Guitar Scales"}));

TEST_F(MainMenu, ClosingTheWindowLeavesTheSelectionAlone) {
  start();
  tap("pickBass");
  wait(50);
  ASSERT_TRUE(state->GUI->exists(kLessonsWindow));
  tap(std::string(kLessonsWindow) + ".close");  // the window's close box
  wait(50);
  EXPECT_FALSE(state->GUI->exists(kLessonsWindow));
  EXPECT_EQ(state->AppIDCode, "");
  // Opening the bass list does not select the bass: the instrument is stored only when a lesson is
  // chosen.
  EXPECT_EQ(state->SelectedInstrument, Instrument::Main);
  EXPECT_EQ(scene(), "mainmenu");
}

TEST_F(MainMenu, TwoFastTouchesOpenOneWindow) {
  start();
  tap("pickGuitar");
  tap("pickUkulele");  // before the first action ran
  wait(50);
  EXPECT_EQ(state->GUI->caption(kLessonsWindow), "Guitar Scales");
  // Calls the scene directly, past the buttons, to show that the method itself refuses a second
  // window.
  static_cast<MainMenuScene*>(engine->scenes().scene("mainmenu"))->openLessonsWindow(Instrument::Bass4);
  EXPECT_EQ(state->GUI->caption(kLessonsWindow), "Guitar Scales") << "one lessons window at a time";
  // 85 is the guitar's count; the bass list would have 67 rows.
  EXPECT_EQ(state->GUI->shownList(kLessonsList)->rows.size(), 85u);
}

// The stars turn 60 per second, so 1000 ms add 60 and 500 ms add 30, each within 1 to allow for
// the length of a tick.
TEST_F(MainMenu, TheStarsTurnOnlyWhileTheMenuIsCurrent) {
  start(false);
  auto* menu = static_cast<MainMenuScene*>(engine->scenes().scene("mainmenu"));
  auto stars = menu->stars;
  const double before = stars->rotation;
  wait(1000);
  EXPECT_NEAR(stars->rotation - before, 60, 1);
  // The selection is filled in by hand because the test enters the practice screen without going
  // through a lessons list.
  state->AppIDCode = "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7";
  state->LessonType = "System";
  state->SelectedInstrument = Instrument::Guitar;
  engine->scenes().gotoScene("jamsession", engine::Transition::slideFromRight(200));
  wait(300);
  // Taken after the 200 ms slide is over, so that turning during the transition does not count.
  const double left = stars->rotation;
  wait(1000);
  EXPECT_EQ(stars->rotation, left);
  engine->scenes().gotoScene("mainmenu", engine::Transition::slideFromLeft(200));
  wait(300);
  // The scene is fetched again because the menu may have been rebuilt on return; its stars are
  // then measured against their own starting angle.
  auto* again = static_cast<MainMenuScene*>(engine->scenes().scene("mainmenu"));
  const double back = again->stars->rotation;
  wait(500);
  EXPECT_NEAR(again->stars->rotation - back, 30, 1);
}

// Five frames over 2000 ms last 400 ms each. Six samples 400 ms apart see every frame once, and
// the sixth, two seconds after the first, is back at frame 1.
TEST_F(MainMenu, TheSheetPlaysItsFiveFramesOverTwoSeconds) {
  start();
  auto* menu = static_cast<MainMenuScene*>(engine->scenes().scene("mainmenu"));
  std::vector<int> frames;
  for (int i = 0; i < 6; ++i) {
    frames.push_back(menu->musicSheet->frame());
    wait(400);
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5, 1}));
}

TEST_F(MainMenu, TheCopyrightWindowMovesButClosesOnlyByItsButton) {
  start();
  tap("butCopyright");
  wait(50);
  auto* window = state->GUI->findWindow(kCopyrightWindow);
  ASSERT_TRUE(window);
  EXPECT_EQ(state->GUI->caption(kCopyrightWindow), "Copyright Notice 2012");
  const auto start = state->GUI->centreOf(kCopyrightWindow);
  ASSERT_TRUE(start);
  // A quick flick to the left by the caption bar (the window, 862 wide at
  // its scale, has little room to move).
  const auto box = window->screenBox();
  ASSERT_TRUE(box);
  // Ten units below the top edge and midway across, which is on the caption bar.
  engine::Point grab{(box->left + box->right) / 2, box->top + 10};
  engine->touchBegan(grab);
  // Five moves of 4 units, one every sixtieth of a second, add up to 20 units in about 83 ms. Time
  // has to pass between them, or the drag would have no speed for the glide to carry on.
  for (int i = 1; i <= 5; ++i) {
    wait(1000.0 / 60);
    engine->touchMoved(engine::Point{grab.x - 4.0 * i, grab.y});
  }
  engine->touchEnded(engine::Point{grab.x - 20, grab.y});
  const auto released = state->GUI->centreOf(kCopyrightWindow);
  wait(100);
  const auto gliding = state->GUI->centreOf(kCopyrightWindow);
  EXPECT_NE(gliding->x, released->x) << "it glides on after the drag";
  // Time for the glide to end before the window is checked against the edges of the 1024 by 768
  // stage.
  wait(3000);
  const auto moved = window->screenBox();
  ASSERT_TRUE(moved);
  EXPECT_GE(moved->left, 0);
  EXPECT_GE(moved->top, 0);
  EXPECT_LE(moved->right, 1024);
  EXPECT_LE(moved->bottom, 768);
  EXPECT_NE(state->GUI->centreOf(kCopyrightWindow)->x, start->x);
  // No close control: taps elsewhere on it leave it open.
  tapAt({(moved->left + moved->right) / 2, (moved->top + moved->bottom) / 2});
  wait(50);
  EXPECT_TRUE(state->GUI->exists(kCopyrightWindow));
  tap("buttonSave");
  wait(50);
  EXPECT_FALSE(state->GUI->exists(kCopyrightWindow));
}

TEST_F(MainMenu, EditingDeletesFromTheListButNotFromTheCatalogue) {
  start();
  tap("pickGuitar");
  wait(50);
  ASSERT_TRUE(state->GUI->setEditing(kLessonsList, true));
  auto shown = state->GUI->shownList(kLessonsList);
  ASSERT_EQ(shown->rows.size(), 85u);
  // shownList hands out the data on display and not a copy, which is why the next call finds 84
  // rows.
  shown->rows.erase(shown->rows.begin());  // what the delete control does to the shown data
  state->GUI->setEditing(kLessonsList, false);
  EXPECT_EQ(state->GUI->shownList(kLessonsList)->rows.size(), 84u);
  // Only one lessons window can be open, so the old one has to go before the picker is tapped
  // again.
  state->GUI->destroy(kLessonsWindow);
  tap("pickGuitar");
  wait(50);
  EXPECT_EQ(state->GUI->shownList(kLessonsList)->rows.size(), 85u) << "the next window shows every lesson again";
  EXPECT_EQ(state->oSQL->getLessonsByInstrument(Instrument::Guitar)->size(), 85u);
}

TEST_F(MainMenu, WindowsCloseWhenTheMenuIsLeft) {
  start(false);
  tap("butCopyright");
  wait(50);
  ASSERT_TRUE(state->GUI->exists(kCopyrightWindow));
  state->AppIDCode = "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7";
  state->LessonType = "System";
  state->SelectedInstrument = Instrument::Guitar;
  // Changes scene without closing the window first, so its disappearance is due to leaving the
  // menu.
  engine->scenes().gotoScene("jamsession", engine::Transition::slideFromRight(200));
  wait(300);
  EXPECT_FALSE(state->GUI->exists(kCopyrightWindow));
}

TEST_F(MainMenu, TheStarsOpenTheRatingPopup) {
  start();
  tap("stars");
  wait(50);
  EXPECT_TRUE(state->ratingPopup->isShown());
}

// The entry must be opened by its name and not by its position. With "Bass" gone, "Guitar" stands
// first; going by position would open the bass list with 67 rows instead of the guitar's 85.
TEST_F(MainMenu, AfterDeletingEntriesTheAllViewStillOpensTheNamedInstrument) {
  start();
  tap("musicSheet");
  wait(50);
  auto shown = state->GUI->shownList(kLessonsList);
  shown->rows.erase(shown->rows.begin());  // "Bass" deleted: "Guitar" is now at position 1
  select("Guitar");
  wait(500);
  EXPECT_EQ(state->GUI->shownList(kLessonsList)->rows.size(), 85u);
}

}  // namespace
}  // namespace nimbrel
