// The fret numbers, the nut and the inlay dots of the practice screen's
// fretboard, read from the display tree of the headless app.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "PracticeFixture.h"
#include "session/InstrumentData.h"
#include "support/WorldBox.h"

namespace nimbrel {
namespace {

using testsupport::Position;
using testsupport::Row;

using testsupport::worldBox;

// The comparisons are strict, so boxes that only share an edge do not overlap: a right edge at 100
// against a left edge at 100 gives false.
bool overlap(const engine::Bounds& a, const engine::Bounds& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Every cell of every string holds a note with a two-character label.
std::vector<Row> fullRows(std::size_t strings) {
  // Seven cells match the seven columns. With two-character labels in all of them, the cover test
  // meets a full board rather than a few scattered notes.
  Row row;
  for (int k = 0; k < 7; ++k) row.push_back({"N", "b7"});
  return std::vector<Row>(strings, row);
}

class FretMarks : public ::testing::Test, public testsupport::PracticeFixture {
 protected:
  // The settings are changed between start() and open(): the state is there only once the app
  // runs, and the position is drawn with whatever settings hold when it opens. There is one full
  // row for each string of the instrument.
  void show(const std::string& necklocation, Instrument instrument, bool leftHanded, bool intervals = true) {
    start();
    state->settings.LeftHanded = leftHanded;
    state->settings.ShowIntervals = intervals;
    open({{necklocation, "Position", "", fullRows(lettersOf(instrument).size())}}, instrument);
  }
  // Numbers, nut and inlay dots share one group and are told apart by name alone. A kind that is
  // absent gives an empty vector.
  std::vector<std::shared_ptr<engine::DisplayObject>> marks(const std::string& name) {
    std::vector<std::shared_ptr<engine::DisplayObject>> out;
    const auto& group = *scene().fretboard().fretMarks;
    for (std::size_t i = 0; i < group.size(); ++i) {
      if (group.at(i)->name() == name) out.push_back(group.at(i));
    }
    return out;
  }
  // The fret numbers from left to right on the screen.
  std::vector<std::string> numbersLeftToRight() {
    auto numbers = marks("fretNumber");
    // Sorting by x makes the result independent of the order in which the marks were added, so a
    // left-handed board reads 6 down to 0.
    std::sort(numbers.begin(), numbers.end(), [](const auto& a, const auto& b) { return a->x < b->x; });
    std::vector<std::string> out;
    for (const auto& n : numbers) out.push_back(static_cast<const engine::Text&>(*n).text());
    return out;
  }
};

struct NumberCase {
  const char* necklocation;
  bool leftHanded;
  std::vector<std::string> leftToRight;
};

// The neck location is the fret of the first column, so "8" covers frets 8 to 14. An empty
// location counts as fret 0.
class FretNumbers : public FretMarks, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(FretNumbers, NameTheFretOfEachColumn) {
  const auto& c = GetParam();
  show(c.necklocation, Instrument::Guitar, c.leftHanded);
  EXPECT_EQ(numbersLeftToRight(), c.leftToRight);
  // Each number stands under its column.
  const auto columns = columnsOf(Instrument::Guitar, c.leftHanded);
  for (const auto& n : marks("fretNumber")) {
    const int fret = std::stoi(static_cast<const engine::Text&>(*n).text());
    // std::stoi throws on an empty string, so the empty location is read as "0" here too.
    const int first = std::stoi(c.necklocation[0] ? c.necklocation : "0");
    // The column index is the distance from the first fret: with location 8, fret 10 belongs to
    // columns[2]. This holds for both hands, because the mirroring is already in the x values that
    // columnsOf returns.
    EXPECT_DOUBLE_EQ(n->x, columns[static_cast<std::size_t>(fret - first)]);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FretNumbers,
                         ::testing::Values(NumberCase{"0", false, {"0", "1", "2", "3", "4", "5", "6"}},
                                           NumberCase{"", false, {"0", "1", "2", "3", "4", "5", "6"}},
                                           NumberCase{"8", false, {"8", "9", "10", "11", "12", "13", "14"}},
                                           NumberCase{"0", true, {"6", "5", "4", "3", "2", "1", "0"}},
                                           NumberCase{"8", true, {"14", "13", "12", "11", "10", "9", "8"}}));

// Text that is no number leaves no fret to count from, so the whole group stays empty, inlays and
// nut included. An empty location is different and does show marks.
TEST_F(FretMarks, AFretThatIsNoNumberShowsNoMarks) {
  show("x", Instrument::Guitar, false);
  EXPECT_EQ(scene().fretboard().fretMarks->size(), 0u);
}

struct NutCase {
  const char* necklocation;
  bool leftHanded;
  bool nut;
};

class Nut : public FretMarks, public ::testing::WithParamInterface<NutCase> {};

TEST_P(Nut, StandsBetweenTheOpenStringsAndFretOneOnlyAtFretZero) {
  const auto& c = GetParam();
  show(c.necklocation, Instrument::Guitar, c.leftHanded);
  const auto nuts = marks("nut");
  // This has to stop the test on a wrong count, because nuts[0] is read below.
  ASSERT_EQ(nuts.size(), c.nut ? 1u : 0u);
  if (!c.nut) return;
  const auto columns = columnsOf(Instrument::Guitar, c.leftHanded);
  // Left-handed, column 0 lies to the right of column 1, so min and max give the gap between them
  // for either hand.
  EXPECT_GT(nuts[0]->x, std::min(columns[0], columns[1]));
  EXPECT_LT(nuts[0]->x, std::max(columns[0], columns[1]));
}

INSTANTIATE_TEST_SUITE_P(Cases, Nut,
                         ::testing::Values(NutCase{"0", false, true}, NutCase{"0", true, true},
                                           NutCase{"", false, true}, NutCase{"1", false, false},
                                           NutCase{"8", true, false}, NutCase{"12", false, false}));

// Each pair is a fret and its number of dots, listed by rising fret, which is the order the map in
// the test yields.
struct InlayCase {
  const char* what;
  Instrument instrument;
  const char* necklocation;
  bool leftHanded;
  std::vector<std::pair<int, int>> fretsAndDots;
};

class Inlays : public FretMarks, public ::testing::WithParamInterface<InlayCase> {};

TEST_P(Inlays, MarkTheInstrumentsFrets) {
  const auto& c = GetParam();
  show(c.necklocation, c.instrument, c.leftHanded);
  const auto columns = columnsOf(c.instrument, c.leftHanded);
  const int first = std::stoi(c.necklocation);
  std::map<int, int> found;
  for (const auto& dot : marks("inlay")) {
    // The match is exact, so a dot must take its x from the column itself. At location 8 a dot in
    // columns[4] counts for fret 12, and the second dot there raises that count to 2.
    const auto column = std::find(columns.begin(), columns.end(), dot->x);
    ASSERT_NE(column, columns.end()) << c.what;
    found[first + static_cast<int>(column - columns.begin())] += 1;
  }
  const std::vector<std::pair<int, int>> shown(found.begin(), found.end());
  EXPECT_EQ(shown, c.fretsAndDots) << c.what;
}

// The instruments differ in their single dots: at location 8 the guitar marks fret 9 but the
// ukulele fret 10. Only frets inside the seven columns count, so an open guitar, covering 0 to 6,
// stops at fret 5, while location 11 still reaches 17.
INSTANTIATE_TEST_SUITE_P(
    Cases, Inlays,
    ::testing::Values(InlayCase{"guitar open", Instrument::Guitar, "0", false, {{3, 1}, {5, 1}}},
                      InlayCase{"guitar fret 8", Instrument::Guitar, "8", false, {{9, 1}, {12, 2}}},
                      InlayCase{"guitar fret 8 left", Instrument::Guitar, "8", true, {{9, 1}, {12, 2}}},
                      InlayCase{"guitar fret 11", Instrument::Guitar, "11", false, {{12, 2}, {15, 1}, {17, 1}}},
                      InlayCase{"bass fret 3", Instrument::Bass4, "3", false, {{3, 1}, {5, 1}, {7, 1}, {9, 1}}},
                      InlayCase{"ukulele open", Instrument::Ukulele, "0", false, {{5, 1}}},
                      InlayCase{"ukulele fret 8", Instrument::Ukulele, "8", true, {{10, 1}, {12, 2}}},
                      InlayCase{"ukulele fret 3", Instrument::Ukulele, "3", false, {{5, 1}, {7, 1}}},
                      InlayCase{"baritone open", Instrument::BariUke, "0", false, {{3, 1}, {5, 1}}},
                      InlayCase{"baritone fret 10", Instrument::BariUke, "10", false, {{12, 2}, {15, 1}}}));

struct CoverCase {
  Instrument instrument;
  const char* necklocation;
  bool leftHanded;
};

class MarksCover : public FretMarks, public ::testing::WithParamInterface<CoverCase> {};

// Boxes are compared in world coordinates, since the objects sit in different groups whose local
// positions cannot be compared directly.
TEST_P(MarksCover, NoNoteLabelLetterOrTheLegend) {
  const auto& c = GetParam();
  show(c.necklocation, c.instrument, c.leftHanded);
  auto& fretboard = scene().fretboard();
  std::vector<std::pair<std::string, engine::Bounds>> others{{"noteinfo", worldBox(*fretboard.noteinfo)},
                                                             {"navigationBar", worldBox(*scene().navigationBar)}};
  const auto& sheet = *fretboard.noteSheetGroup;
  // Every cell gives a note and a label, so a guitar has 2 * 7 * 6 = 84 objects. Without this
  // check, missing labels would let the overlap test pass with less to compare.
  ASSERT_EQ(sheet.size(), 2 * 7 * lettersOf(c.instrument).size());
  for (std::size_t i = 0; i < sheet.size(); ++i) others.emplace_back("note or label", worldBox(*sheet.at(i)));
  const auto& letters = *fretboard.LettersGroup;
  for (std::size_t i = 0; i < letters.size(); ++i) others.emplace_back("letter", worldBox(*letters.at(i)));

  const auto& group = *fretboard.fretMarks;
  // Seven of the marks are the fret numbers; more than seven means that a nut or an inlay dot is
  // being tested as well.
  ASSERT_GT(group.size(), 7u);
  for (std::size_t i = 0; i < group.size(); ++i) {
    const auto box = worldBox(*group.at(i));
    for (const auto& [what, other] : others) {
      EXPECT_FALSE(overlap(box, other)) << group.at(i)->name() << " at " << group.at(i)->x << "," << group.at(i)->y
                                        << " covers a " << what;
    }
  }
  // The marks lie under the notes.
  const auto& view = *fretboard.noteSheetGroup->parent();
  // Children are drawn in order, so the lower index lies underneath.
  std::size_t marksAt = 0, notesAt = 0;
  for (std::size_t i = 0; i < view.size(); ++i) {
    if (view.at(i) == fretboard.fretMarks) marksAt = i;
    if (view.at(i) == fretboard.noteSheetGroup) notesAt = i;
  }
  EXPECT_LT(marksAt, notesAt);
}

// Location 0 brings in the nut, and locations 8 and 10 the two dots at fret 12. The hands are
// mixed because mirroring moves the marks and the letters.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarksCover,
    ::testing::Values(CoverCase{Instrument::Guitar, "0", false}, CoverCase{Instrument::Guitar, "0", true},
                      CoverCase{Instrument::Guitar, "8", false}, CoverCase{Instrument::Guitar, "10", true},
                      CoverCase{Instrument::Bass4, "0", false}, CoverCase{Instrument::Bass4, "3", true},
                      CoverCase{Instrument::Ukulele, "0", true}, CoverCase{Instrument::Ukulele, "8", false},
                      CoverCase{Instrument::BariUke, "10", false}));

}  // namespace
}  // namespace nimbrel
