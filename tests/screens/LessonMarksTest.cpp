// The lessons lists' marks and minutes from the practice record, and the
// order of "recently practised".
#include <algorithm>

#include "engine/display/Shapes.h"
#include "screens/LessonPracticeMarks.h"
#include "screens/MainMenuScene.h"
#include "tests/screens/PracticeFixture30Days.h"

namespace nimbrel::testing {
namespace {

// Clean needs at least one listen and every listen clean: 3 of 3 passes, 2 of 3 does not. The
// second case guards the edge where both counts are 0 and so equal, yet the lesson is only
// Practised because nobody listened.
TEST(LessonPracticeMarks, AMarkFollowsTheTimeAndTheListenRuns) {
  struct Case {
    const char* what;
    double seconds;
    int listens, clean;
    PracticeMark mark;
  } cases[] = {
      {"never practised", 0, 0, 0, PracticeMark::Never},
      {"practised without listening", 30, 0, 0, PracticeMark::Practised},
      {"every run clean", 300, 3, 3, PracticeMark::Clean},
      {"one run with a wrong note", 300, 3, 2, PracticeMark::Practised},
      {"no run clean", 300, 2, 0, PracticeMark::Practised},
  };
  for (const auto& c : cases) {
    LessonPractice p;
    p.seconds = c.seconds;
    p.listens = c.listens;
    p.cleanListens = c.clean;
    EXPECT_EQ(practiceMarkOf(p), c.mark) << c.what;
  }
}

// Minutes round down, so 119 seconds give "1 min". Zero gives an empty text, anything above zero
// but under 60 gives "<1 min", and long times stay in minutes instead of turning into hours.
TEST(LessonPracticeMarks, MinutesAreWholeMinutesPractised) {
  const std::pair<double, const char*> cases[] = {{0, ""},       {0.4, "<1 min"}, {59.9, "<1 min"},
                                                  {60, "1 min"}, {119, "1 min"},  {3600, "60 min"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(practisedMinutesText(seconds), text) << seconds;
}

// D was practised on the 20th and B on the 1st, so they lead in that order. A, C and E have an
// empty time, meaning never practised, and must keep their relative order, which an unstable sort
// would not guarantee.
TEST(LessonPracticeMarks, RecentlyPractisedFirstKeepsTheOrderOfTheRest) {
  std::vector<LessonListItem> items;
  for (const auto& [caption, last] : std::vector<std::pair<std::string, std::string>>{
           {"A", ""}, {"B", "2026-12-01T10:00:00"}, {"C", ""}, {"D", "2026-12-20T08:00:00"}, {"E", ""}}) {
    LessonListItem item;
    item.caption = caption;
    item.lastPractised = last;
    items.push_back(item);
  }
  std::string order;
  for (const auto& item : recentlyPractisedFirst(items)) order += item.caption;
  EXPECT_EQ(order, "DBACE");
}

class LessonMarks : public PracticeScreens {
 protected:
  // The record is written before the app starts, and the list is opened after that. The assertion
  // at the end leaves only this helper when it fails; the calling test goes on.
  void openGuitarLessons() {
    writeRecord(thirtyDays());
    start();
    tap("pickGuitar");
    wait(300);
    ASSERT_TRUE(state->GUI->exists(kLessonsWindow));
  }
  // Gives the first row with this caption, or nullptr if there is none. The pointer leads into the
  // data the GUI is showing, so use it before the list changes or its window closes. The list must
  // be open when this is called.
  const engine::ListRow* shownRow(const std::string& caption) {
    const auto data = state->GUI->shownList(kLessonsList);
    for (const auto& row : data->rows) {
      if (row.caption == caption) return &row;
    }
    return nullptr;
  }
  // Returns fewer captions than asked for when the list is shorter, so a comparison fails instead
  // of reading past the end.
  std::vector<std::string> firstCaptions(std::size_t count) {
    std::vector<std::string> out;
    for (const auto& row : state->GUI->shownList(kLessonsList)->rows) {
      if (out.size() < count) out.push_back(row.caption);
    }
    return out;
  }
};

TEST_F(LessonMarks, EachRowShowsItsMarkAndMinutes) {
  openGuitarLessons();
  struct Case {
    const char* caption;
    const char* mark;
    bool minutes;
  } cases[] = {
      {"C Major", "images/markclean.png", true},
      {"C Major Pentatonic", "images/markpractised.png", true},
      {"A Blues", "images/marknever.png", false},
  };
  for (const auto& c : cases) {
    const auto* row = shownRow(c.caption);
    ASSERT_TRUE(row) << c.caption;
    EXPECT_EQ(row->mark, c.mark) << c.caption;
    // Only the presence of a minutes text is compared here; the exact wording is checked for one
    // row below.
    EXPECT_EQ(!row->detail.empty(), c.minutes) << c.caption;
  }
  EXPECT_EQ(shownRow("C Major Pentatonic")->detail, "2 min");
  // The rows on screen carry them: the first row is A # Blues, never
  // practised; C Major's minutes stand beside its mark.
  const auto mark = std::dynamic_pointer_cast<engine::Image>(engine->stage().findVisible("LST_SAMPLE.mark.1"));
  ASSERT_TRUE(mark);
  EXPECT_EQ(mark->file(), "images/marknever.png");
  // An empty detail puts no visible text on the stage, so the lookup by name must find nothing.
  EXPECT_FALSE(engine->stage().findVisible("LST_SAMPLE.detail.1"));
  // A copy of the rows, so the iterator found next does not depend on the GUI's own list.
  const auto rows = state->GUI->shownList(kLessonsList)->rows;
  const auto cMajor = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.caption == "C Major"; });
  ASSERT_NE(cMajor, rows.end());
  // Stage names number the rows from 1 while the iterator distance starts at 0, so the first row
  // becomes "1".
  const std::string position = std::to_string(cMajor - rows.begin() + 1);
  const auto minutes =
      std::dynamic_pointer_cast<engine::Text>(engine->stage().findVisible("LST_SAMPLE.detail." + position));
  ASSERT_TRUE(minutes);
  EXPECT_EQ(minutes->text(), cMajor->detail);
  // The minutes stand to the left of the mark.
  EXPECT_LT(minutes->worldCentre().x, engine->stage().findVisible("LST_SAMPLE.mark." + position)->worldCentre().x);
}

// Seconds are added over all visits and positions before they are turned into text. Two stretches
// of 40 seconds thus count as 80, or "1 min", where rounding each one first would lose them.
TEST_F(LessonMarks, TheGuitarsCMajorHasAllItsMinutes) {
  openGuitarLessons();
  double seconds = 0;
  for (const auto& v : thirtyDays()) {
    // Filtered by lesson and not by caption, because the bass has a "C Major" of its own.
    if (v.lesson != kGuitarCMajor) continue;
    for (const auto& p : v.positions) seconds += p.seconds;
  }
  EXPECT_EQ(shownRow("C Major")->detail, practisedMinutesText(seconds));
}

TEST_F(LessonMarks, TheSortSwitchPutsTheLatestPractisedFirstAndBack) {
  openGuitarLessons();
  const auto catalogueOrder = firstCaptions(3);
  EXPECT_EQ(catalogueOrder, (std::vector<std::string>{"A # Blues", "A # Major", "A # Major Modes in Parallel"}));
  tap(kLessonsSortToggle);
  wait(100);
  // Looks the switch up afresh on each call and reads the label from the group's first child. A
  // missing control or a child of another type gives an empty string, which fails the comparison
  // without a null dereference.
  const auto sortText = [this] {
    const auto control = engine->stage().findVisible(kLessonsSortToggle);
    const auto* group = dynamic_cast<const engine::Group*>(control.get());
    const auto* text = group ? dynamic_cast<const engine::Text*>(group->children().front().get()) : nullptr;
    return text ? text->text() : std::string();
  };
  EXPECT_EQ(sortText(), "Sort: Recent");
  // The pentatonic at 18:00 today, C Major at 10:00 today; then the catalogue's order.
  EXPECT_EQ(firstCaptions(3), (std::vector<std::string>{"C Major Pentatonic", "C Major", "A # Blues"}));
  tap(kLessonsSortToggle);
  wait(100);
  EXPECT_EQ(firstCaptions(3), catalogueOrder);
  EXPECT_EQ(sortText(), "Sort: Catalogue");
}

// Opens the list from the sheet instead of the guitar picker, so that the marks are checked on a
// list reached through the instrument entries.
TEST_F(LessonMarks, TheAllViewMarksItsSubListsAndSortsTheOneShown) {
  writeRecord(thirtyDays());
  start();
  tap("musicSheet");
  wait(300);
  auto p = engine->widgetHost()->revealRow("Bass");
  ASSERT_TRUE(p);
  engine->touchBegan(*p);
  engine->touchEnded(*p);
  wait(600);
  // The guitar lesson of the same caption is marked clean from the same record, so this also shows
  // that marks are not matched by caption.
  EXPECT_EQ(shownRow("C Major")->mark, "images/markpractised.png") << "a bass run had a wrong note";
  tap(kLessonsSortToggle);
  wait(100);
  EXPECT_EQ(firstCaptions(1), (std::vector<std::string>{"C Major"})) << "the bass list stays shown, sorted";
}

TEST_F(LessonMarks, WithoutARecordEveryLessonIsNeverPractised) {
  start();
  // Dropped after the start but before the list is opened, so the rows are made with no practice
  // log at all.
  state->practiceLog.reset();
  tap("pickGuitar");
  wait(300);
  for (const auto& row : state->GUI->shownList(kLessonsList)->rows) {
    EXPECT_EQ(row.mark, "images/marknever.png") << row.caption;
    EXPECT_EQ(row.detail, "") << row.caption;
  }
}

}  // namespace
}  // namespace nimbrel::testing
