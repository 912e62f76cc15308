/*
 * Opens lessons in the headless app and checks where the fretboard puts notes, string names,
 * labels, titles and the neck overview for each instrument, hand and string order. Most tests
 * choose the settings, open a lesson built from rows of cells, then read the resulting objects
 * back from the display tree. Others call drawPosition directly, with positions counted from 1, to
 * see what one drawing changes and what it carries over from the one before. The last tests cover
 * a lesson that cannot be loaded, the bars on Android devices and the order of the scene's
 * children.
 */
#include <gtest/gtest.h>

#include "PracticeFixture.h"

namespace nimbrel {
namespace {

using testsupport::Position;
using testsupport::rowWith;
using Note = testsupport::PracticeFixture::Note;

class FretboardLayout : public ::testing::Test, public testsupport::PracticeFixture {
 protected:
  // The app is started only if it is not yet running, so a test may start it first on a device of
  // its choice. Settings are made before open(), which draws the first position with them.
  void settings(bool leftHanded, bool flip, bool intervals = false) {
    if (!engine) start();
    state->settings.LeftHanded = leftHanded;
    state->settings.FlipStrings = flip;
    state->settings.ShowIntervals = intervals;
  }
  // The letter is the one character after the "images/letter_" prefix in the file name. Sorting by
  // y gives the order seen on the screen, whatever order the group holds.
  std::vector<std::string> lettersTopToBottom() {
    auto& group = *scene().fretboard().LettersGroup;
    std::vector<std::pair<double, std::string>> byY;
    for (std::size_t i = 0; i < group.size(); ++i) {
      const auto* image = static_cast<const engine::Image*>(group.at(i).get());
      byY.emplace_back(image->y, image->file());
    }
    std::sort(byY.begin(), byY.end());
    std::vector<std::string> out;
    for (auto& [y, file] : byY) out.push_back(file.substr(std::string("images/letter_").size(), 1));
    return out;
  }
};

// Row and column count from 1, and x and y are where that cell's note must land.
struct CellCase {
  const char* what;
  Instrument instrument;
  bool leftHanded, flip;
  int row, column;
  double x, y;
};

class FretboardCells : public FretboardLayout, public ::testing::WithParamInterface<CellCase> {};

TEST_P(FretboardCells, NotesLandWhereTheTablesPutThem) {
  const auto& c = GetParam();
  settings(c.leftHanded, c.flip);
  // Blank rows of seven cells come first and the last row carries the only note, so row 3 means
  // two blank rows above it. Blank cells draw nothing, which is why exactly one note is expected.
  std::vector<testsupport::Row> rows(static_cast<std::size_t>(c.row), testsupport::Row(7));
  rows.back() = rowWith(c.column, "N");
  open({{"0", "One", "", rows}}, c.instrument);
  EXPECT_EQ(notes(), (std::vector<Note>{{"images/note.png", c.x, c.y}})) << c.what;
}

// The left-handed setting mirrors the columns and also turns the rows over, while flipping turns
// over the rows alone. Bass row 1, column 1 is thus at 880, 565 left-handed, and with both
// settings the two turns cancel: y returns to 227 while x stays at 880.
INSTANTIATE_TEST_SUITE_P(
    Cases, FretboardCells,
    ::testing::Values(CellCase{"guitar column 5 is at 688", Instrument::Guitar, false, false, 1, 5, 688, 227},
                      CellCase{"bass column 5 is at 685", Instrument::Bass4, false, false, 1, 5, 685, 227},
                      CellCase{"left-handed bass row 1 at the bottom", Instrument::Bass4, true, false, 1, 1, 880, 565},
                      CellCase{"left-handed and flipped: top again", Instrument::Bass4, true, true, 1, 1, 880, 227},
                      CellCase{"flipped guitar row 1 at the bottom", Instrument::Guitar, false, true, 1, 7, 945, 569},
                      CellCase{"flipped guitar row 6 at the top", Instrument::Guitar, false, true, 6, 2, 300, 227},
                      CellCase{"bass5 rows", Instrument::Bass5, false, false, 3, 3, 437, 392},
                      CellCase{"ukulele row 4", Instrument::Ukulele, false, false, 4, 4, 565, 565},
                      CellCase{"left-handed guitar column 7", Instrument::Guitar, true, false, 2, 7, 90, 502}));

struct StringsCase {
  Instrument instrument;
  std::vector<std::string> lettersFromTheTop;
  const char* stringsImage;
};

class FretboardStrings : public FretboardLayout, public ::testing::WithParamInterface<StringsCase> {};

TEST_P(FretboardStrings, EachInstrumentShowsItsStringNamesAndItsStringsImage) {
  const auto& c = GetParam();
  settings(false, false);
  // A position without rows is enough here, because the letters and the strings image depend on
  // the instrument and not on the notes.
  open({{"0", "One", "", {}}}, c.instrument);
  EXPECT_EQ(lettersTopToBottom(), c.lettersFromTheTop) << c.instrument;
  EXPECT_EQ(static_cast<const engine::Image&>(*named("fretsBackground")).file(), c.stringsImage) << c.instrument;
}

// The image follows the number of strings, so the three four-string instruments share one and
// differ only in their letters.
INSTANTIATE_TEST_SUITE_P(
    Cases, FretboardStrings,
    ::testing::Values(StringsCase{Instrument::Guitar, {"e", "b", "g", "d", "a", "e"}, "images/strings6.png"},
                      StringsCase{Instrument::Bass4, {"g", "d", "a", "e"}, "images/strings4.png"},
                      StringsCase{Instrument::Bass5, {"b", "g", "d", "a", "e"}, "images/strings5.png"},
                      StringsCase{Instrument::Ukulele, {"a", "e", "c", "g"}, "images/strings4.png"},
                      StringsCase{Instrument::BariUke, {"e", "b", "g", "d"}, "images/strings4.png"}));

TEST(InstrumentLetters, TheBaritoneUkuleleLettersAreAlsoKeptOnTheirOwn) {
  EXPECT_EQ(Letters4BariUke, (std::vector<std::string>{"e", "b", "g", "d"}));
}

// Left-handed, the bass's first string lies at the bottom, so its letter g goes to the same y of
// 565 as the notes of row 1, and to the right of the first column at 880.
TEST_F(FretboardLayout, StringNamesFollowTheirStrings) {
  settings(true, false);
  open({{"0", "One", "", {}}}, Instrument::Bass4);
  auto g = named("letter_g");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->worldCentre(), (engine::Point{990, 565}));
  EXPECT_EQ(named("fretsBackground")->x, 477);
}

TEST_F(FretboardLayout, FlippedGuitarReadsEADGBEFromTheTop) {
  settings(false, true);
  open({{"0", "One", "", {}}}, Instrument::Guitar);
  EXPECT_EQ(lettersTopToBottom(), (std::vector<std::string>{"e", "a", "d", "g", "b", "e"}));
  // Flipping alone leaves the background at the right-handed x of 550; the left-handed place is
  // 477.
  EXPECT_EQ(named("fretsBackground")->x, 550);
  EXPECT_EQ(static_cast<const engine::Image&>(*named("fretsBackground")).file(), "images/strings6.png");
}

// The order of the positions matters. B moves the mask to -218, so C and D can show that a fret
// out of range or a text leaves it there. An empty location is no such case: it counts as fret 0
// and moves the mask to -500.
TEST_F(FretboardLayout, MaskOffsetFollowsTheNeckLocation) {
  open({{"12", "A", "", {testsupport::Row(7)}},
        {"-7", "B", "", {testsupport::Row(7)}},
        {"30", "C", "", {testsupport::Row(7)}},
        {"x", "D", "", {testsupport::Row(7)}},
        {"", "E", "", {testsupport::Row(7)}},
        {"-25", "F", "", {testsupport::Row(7)}}});
  auto& neck = *scene().fretboard().neck;
  auto& fb = scene().fretboard();
  const auto& positions = scene().session().sessionPositions;
  auto& view = *engine->scenes().view("jamsession");
  // open() has already drawn position 1, so the first check needs no drawPosition call.
  EXPECT_EQ(neck.mask->x, 0);
  EXPECT_EQ(title(), "Fret 12 - A");
  fb.drawPosition(positions, 2, view);
  EXPECT_EQ(neck.mask->x, -218);
  fb.drawPosition(positions, 3, view);
  EXPECT_EQ(neck.mask->x, -218) << "30 keeps the previous offset";
  EXPECT_EQ(title(), "Fret 30 - C");
  fb.drawPosition(positions, 4, view);
  EXPECT_EQ(neck.mask->x, -218) << "text keeps it too";
  EXPECT_EQ(title(), "Fret x - D");
  fb.drawPosition(positions, 5, view);
  EXPECT_EQ(neck.mask->x, -500);
  EXPECT_EQ(title(), "Fret 0 - E");
  fb.drawPosition(positions, 6, view);
  EXPECT_EQ(neck.mask->x, 510);
  EXPECT_EQ(neck.mask->y, 0);
}

TEST_F(FretboardLayout, SwitchingHandsTurnsTheNeckOverviewOnce) {
  open({{"3", "A", "", {testsupport::Row(7)}}, {"5", "B", "", {testsupport::Row(7)}}});
  auto& fb = scene().fretboard();
  auto& view = *engine->scenes().view("jamsession");
  const auto& positions = scene().session().sessionPositions;
  EXPECT_EQ(fb.neck->rotation, 0);
  state->settings.LeftHanded = true;
  fb.DesignLetterNoteTables(view);
  // Each hand is drawn twice, because a turn added at every drawing would reach 360 after the
  // second instead of staying at 180.
  fb.drawPosition(positions, 1, view);
  fb.drawPosition(positions, 2, view);
  EXPECT_EQ(fb.neck->rotation, 180);
  EXPECT_EQ(fb.neckShaded->rotation, 180);
  EXPECT_EQ(fb.fretsBackground->x, 477);
  // This time the tables are not designed anew: drawing the position is enough to turn the neck
  // back.
  state->settings.LeftHanded = false;
  fb.drawPosition(positions, 1, view);
  fb.drawPosition(positions, 1, view);
  EXPECT_EQ(fb.neck->rotation, 0);
  EXPECT_EQ(fb.neckShaded->rotation, 0);
}

// The note letters are case-sensitive: R, N, O and B draw a note, n and X do not, even with a
// label set. O has an empty label, so four notes carry three labels.
TEST_F(FretboardLayout, IntervalLabelsBySizeAndOnlyOnValidNotes) {
  settings(false, false, true);
  testsupport::Row row(7);
  row[0] = {"R", "1"};
  row[1] = {"N", "b3"};
  row[2] = {"O", ""};
  row[3] = {"n", "5"};
  row[4] = {"X", "7"};
  row[5] = {"B", "b5"};
  open({{"0", "One", "", {row}}});
  const auto texts = labels();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0]->text(), "1");
  EXPECT_EQ(texts[0]->fontSize(), 32);
  // Labels are shifted from the note's centre by their length: one character uses size 32 and
  // moves 10 left, two characters use size 29 and move 13 left, so that both look centred.
  EXPECT_EQ(texts[0]->x, 155 - 10);
  EXPECT_EQ(texts[0]->y, 227 - 17);
  EXPECT_EQ(texts[1]->text(), "b3");
  EXPECT_EQ(texts[1]->fontSize(), 29);
  EXPECT_EQ(texts[1]->x, 300 - 13);
  EXPECT_EQ(texts[2]->text(), "b5");
  EXPECT_EQ(texts[0]->color, engine::Color::white());
  EXPECT_EQ(notes().size(), 4u) << "n and X draw nothing";
}

TEST_F(FretboardLayout, NoLabelsWithIntervalsOff) {
  settings(false, false, false);
  open({{"0", "One", "", {rowWith(1, "R", "1"), rowWith(2, "N", "2")}}});
  EXPECT_TRUE(labels().empty());
  EXPECT_EQ(notes().size(), 2u);
}

// Rows are drawn from the first to the last, so the root in row 3, column 6 at 820, 360 replaces
// the one in row 1, column 2. The second position has no root and leaves the target where it was.
TEST_F(FretboardLayout, TheRootTargetSitsOnTheLastRootDrawnAndStaysWithoutOne) {
  open({{"0", "One", "", {rowWith(2, "R"), rowWith(1, "N"), rowWith(6, "R")}}, {"0", "Two", "", {rowWith(3, "N")}}});
  auto target = scene().fretboard().rootTarget;
  ASSERT_TRUE(target);
  EXPECT_TRUE(target->visible);
  EXPECT_EQ(target->x, 820);
  EXPECT_EQ(target->y, 360);
  EXPECT_EQ(target->xScale, 0.7);
  EXPECT_EQ(target->parent(), &engine->stage().overlay()) << "above the scene, outside its group";
  tap("butNext");
  wait(0);
  EXPECT_EQ(target->x, 820);
  // The target is already turning, so only the difference over a second is checked: 60 frames of
  // one degree.
  const double angle = target->rotation;
  wait(1000);
  EXPECT_NEAR(target->rotation - angle, 60, 1) << "one degree a frame";
}

TEST_F(FretboardLayout, APositionWithoutRowsKeepsTheLessonTitle) {
  open({{"4", "Empty", "", {}}});
  EXPECT_EQ(title(), "Test Lesson");
  // The lesson title starts at x 100, while a position's title line starts at 30, so this also
  // shows that no title line was set.
  EXPECT_EQ(scene().sessionTitle->x, 100);
  EXPECT_TRUE(notes().empty());
}

struct TitleCase {
  const char* what;
  Instrument instrument;
  std::size_t rows;
  std::vector<std::pair<std::string, double>> titles;  // title lines set, with their left edge
};

void PrintTo(const TitleCase& c, std::ostream* out) { *out << c.what; }

class TitleLines : public FretboardLayout, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleLines, DrawingAPositionSetsItsTitleLineOnce) {
  const auto& c = GetParam();
  open({{"0", "One", "", {}}, {"7", "Two", "", std::vector<testsupport::Row>(c.rows, rowWith(1, "N"))}}, c.instrument);
  auto& fb = scene().fretboard();
  std::vector<std::pair<std::string, double>> titles;
  // The recorder is put in after open(), so the title set by the opening position is not counted.
  // It replaces the scene's own function, so the text on the screen does not change here.
  fb.setTitleText = [&titles](const std::string& text, double left) { titles.emplace_back(text, left); };
  fb.drawPosition(scene().session().sessionPositions, 2, *engine->scenes().view("jamsession"));
  EXPECT_EQ(titles, c.titles) << c.what;
}

// The title is set once for a position and not once for each row: one row, six rows and six rows
// on four strings all give a single line. Without rows there is none.
INSTANTIATE_TEST_SUITE_P(
    Cases, TitleLines,
    ::testing::Values(TitleCase{"no rows", Instrument::Guitar, 0, {}},
                      TitleCase{"one row", Instrument::Guitar, 1, {{"Fret 7 - Two", 30}}},
                      TitleCase{"a row on every string", Instrument::Guitar, 6, {{"Fret 7 - Two", 30}}},
                      TitleCase{"more rows than strings", Instrument::Ukulele, 6, {{"Fret 7 - Two", 30}}}));

TEST_F(FretboardLayout, RowsBeyondTheStringsAreIgnored) {
  std::vector<testsupport::Row> rows(6, rowWith(1, "N"));
  open({{"0", "One", "", rows}}, Instrument::Ukulele);
  // The ukulele has four strings, so rows 5 and 6 have nowhere to go and are dropped.
  EXPECT_EQ(notes().size(), 4u);
}

TEST_F(FretboardLayout, ALessonThatCannotBeLoadedLeavesAUsableEmptyScreen) {
  start();
  // The state is filled in by hand and the scene entered directly, so the screen opens on an id
  // without a lesson behind it.
  state->AppIDCode = "00000000-0000-4000-8000-00000000dead";
  state->LessonType = "System";
  state->SelectedInstrument = Instrument::Guitar;
  engine->scenes().gotoScene("jamsession");
  wait(0);
  EXPECT_EQ(title(), kLessonNotLoadedTitle);
  // With no positions to step through, the buttons must neither fail nor change the title. The
  // wait gives anything they started five seconds to show an effect.
  for (const char* b : {"butNext", "butPrev", "butRestart", "butLoop"}) tap(b);
  wait(5000);
  EXPECT_TRUE(notes().empty());
  EXPECT_EQ(title(), kLessonNotLoadedTitle);
}

TEST_F(FretboardLayout, TheKindleFireRaisesTheBottomBar) {
  // The device must be given before open(), because the bars are placed as the scene is built.
  // Smaller y is higher: the bar goes from 742 to 720 while the top bar stays at 25.
  start("Android", "Kindle Fire");
  open({{"0", "One", "", {}}});
  EXPECT_EQ(named("navigationBar")->y, 720);
  EXPECT_EQ(named("butPrev")->y, 721);
  EXPECT_EQ(named("butSet")->y, 719);
  EXPECT_EQ(named("butHome")->y, 27);
  EXPECT_EQ(named("topBar")->y, 25);
}

// Being an Android device is not enough to raise the bar; this model name leaves it at 742.
TEST_F(FretboardLayout, OtherAndroidDevicesKeepTheBar) {
  start("Android", "KFTT");
  open({{"0", "One", "", {}}});
  EXPECT_EQ(named("navigationBar")->y, 742);
  EXPECT_EQ(named("butLoop")->y, 742);
}

TEST_F(FretboardLayout, TheSceneIsBuiltInItsOrder) {
  open({{"0", "One", "", {rowWith(1, "N")}}});
  auto& view = *engine->scenes().view("jamsession");
  std::vector<std::string> names;
  for (const auto& child : view.children()) names.push_back(child->name());
  // Child order is drawing order, so an object inserted elsewhere changes what covers what:
  // fretMarks must come after fretsBackground and before noteSheetGroup. The root target is not
  // listed because it sits in the stage's overlay.
  EXPECT_EQ(names, (std::vector<std::string>{
                       "background", "topBar",       "sessionTitle",    "countDownText",  "lessonName",
                       "heardText",  "listenMeter",  "butHome",         "noteinfo",       "neckShaded",
                       "neck",       "LettersGroup", "fretsBackground", "fretMarks",      "navigationBar",
                       "butPrev",    "butNext",      "butLoop",         "butRestart",     "butPlay",
                       "butListen",  "butSet",       "litGroup",        "noteSheetGroup", "wrongGroup"}));
}

}  // namespace
}  // namespace nimbrel
