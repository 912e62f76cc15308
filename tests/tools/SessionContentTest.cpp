// Checks every generated session file against the seed list and against music
// theory worked out here, without the generator's code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "catalogue/SeedList.h"
#include "tools/ScaleFacts.h"
#include "tools/SessionDocument.h"

namespace sessioncheck {
namespace {

// Inclusive limit on the highest marked fret of a position, counted from the nut with the open
// string as 0.
constexpr int kHighestFret = 17;
constexpr int kMaxSpan = 6;

// NIMBREL_RESOURCE_DIR has to come from the build as a string literal, since it is turned into a
// path here.
const std::filesystem::path kSessionFolder = std::filesystem::path(NIMBREL_RESOURCE_DIR) / "sessions";

// One seed entry joined with what its file and the fact tables gave for it. The pointers are not
// owned, and a failed lookup stays empty here so that the first test can report it while the
// others skip the lesson.
struct Lesson {
  const nimbrel::SeedEntry* entry;
  std::filesystem::path file;
  std::optional<Document> document;
  const Tuning* tuning;
  const Family* family;
  std::optional<int> key;

  bool complete() const { return document && tuning && family && key; }
  // A family without a formula of its own is the modes family, where each position has its own
  // formula. This dereferences family, so call it only once family is known to be set, as it is
  // for the lessons from readable().
  bool isModes() const { return family->formula == nullptr; }
  std::string name() const { return std::string(codeOf(entry->InstrumentType)) + " \"" + entry->Description + "\""; }
};

// One marked cell, with pitch already worked out from the string and fret so that the tests
// compare sounds instead of columns.
struct Mark {
  int row;  // 0-based, top line first
  int fret;
  int pitch;
  std::string code;
  std::string label;
};

// Accepts one to three digits and nothing else, so a sign, a space or a missing attribute gives
// nothing. The length limit also keeps stoi from overflowing, as 999 is the largest value that
// reaches it.
std::optional<int> wholeNumber(const std::optional<std::string>& text) {
  if (!text || text->empty() || text->size() > 3) return std::nullopt;
  if (!std::all_of(text->begin(), text->end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  return std::stoi(*text);
}

// The cells of a position that hold a note, with their frets and sounding pitches.
std::vector<Mark> marksOf(const DocumentPosition& position, const Tuning& tuning) {
  std::vector<Mark> marks;
  // An unreadable necklocation counts as 0 here and is reported by
  // EveryPositionHasOneRowPerStringWithAllSevenColumns.
  const int neck = wholeNumber(position.necklocation).value_or(0);
  // Stops at the shorter of the two lists, so a surplus row cannot index past the tuning. The row
  // count itself is checked elsewhere.
  for (std::size_t row = 0; row < position.rows.size() && row < tuning.rowPitches.size(); ++row) {
    for (int k = 0; k < kColumns; ++k) {
      const auto& code = position.rows[row].codes[static_cast<std::size_t>(k)];
      if (!code || code->empty()) continue;
      // The first column lies on the necklocation fret itself: with necklocation 5, col3 has k = 2
      // and is fret 7.
      const int fret = neck + k;
      marks.push_back({static_cast<int>(row), fret, tuning.rowPitches[row] + fret, *code,
                       position.rows[row].labels[static_cast<std::size_t>(k)].value_or("")});
    }
  }
  return marks;
}

// In a modes lesson the position's index picks the mode. The result is null once the index runs
// past the last mode, so callers that can see surplus positions must check it.
const Formula* formulaOf(const Lesson& lesson, std::size_t position) {
  if (!lesson.isModes()) return lesson.family->formula;
  return position < kModes.size() ? &kModes[position] : nullptr;
}

// The remainder of a negative difference is negative in C++, hence the second step: pitch 4 with
// key 9 gives -5, then 7. Needs a lesson whose key is set.
int semitonesAboveKey(const Lesson& lesson, int pitch) { return ((pitch - *lesson.key) % 12 + 12) % 12; }

// Builds the place for failure messages. Rows are printed from 1 while Mark counts them from 0;
// frets are printed as they are.
std::string where(const Lesson& lesson, const DocumentPosition& position, const Mark* mark = nullptr) {
  std::string text = lesson.name() + ", " + position.title.value_or("(untitled)");
  if (mark) text += ", row " + std::to_string(mark->row + 1) + " fret " + std::to_string(mark->fret);
  return text;
}

// Reads the lessons once for the whole suite and shares them through a static pointer, so the
// files are not parsed again for each test. The tests only read the list.
class SessionFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    lessons_ = new std::vector<Lesson>();
    for (const nimbrel::SeedEntry& e : nimbrel::seedList()) {
      const auto file = kSessionFolder / (std::string(e.Appid) + ".xml");
      // The values follow the field order of Lesson. The entry is kept by address, so the seed
      // list has to outlive the suite.
      lessons_->push_back(
          {&e, file, readDocument(file), tuningOf(codeOf(e.InstrumentType)), familyOf(e.family), keyPitchClass(e.key)});
    }
  }
  static void TearDownTestSuite() {
    delete lessons_;
    lessons_ = nullptr;
  }

  // The lessons whose file was read and whose instrument, family and key are known;
  // the first test reports the others.
  static std::vector<const Lesson*> readable() {
    std::vector<const Lesson*> out;
    for (const Lesson& l : *lessons_) {
      if (l.complete()) out.push_back(&l);
    }
    return out;
  }

  static std::vector<Lesson>* lessons_;
};

std::vector<Lesson>* SessionFiles::lessons_ = nullptr;

TEST_F(SessionFiles, EverySeedLessonHasItsFileWithItsTitleAndIdentifier) {
  std::set<std::string> identifiers;
  for (const Lesson& l : *lessons_) {
    // Collected before the assertion below, so the sweep over the folder knows the identifiers of
    // all lessons when it is reached.
    identifiers.insert(l.entry->Appid);
    EXPECT_TRUE(l.tuning) << l.name() << ": instrument unknown to this test";
    EXPECT_TRUE(l.family) << l.name() << ": family unknown to this test";
    EXPECT_TRUE(l.key) << l.name() << ": key unknown to this test";
    // Has to be an assertion because the next lines dereference the document. It ends the test, so
    // later lessons and the folder sweep wait until this file can be read.
    ASSERT_TRUE(l.document) << l.name() << ": " << l.file << " is missing or not well-formed";
    EXPECT_EQ(l.document->title, std::optional<std::string>(l.entry->Description)) << l.name();
    EXPECT_EQ(l.document->appId, std::optional<std::string>(l.entry->Appid)) << l.name();
  }
  // A lesson that left the list must not leave its file behind.
  for (const auto& item : std::filesystem::directory_iterator(kSessionFolder)) {
    const auto& path = item.path();
    // Limited to .xml files with a stem of 36 characters; other files in the folder may stay.
    if (path.extension() == ".xml" && path.stem().string().size() == 36) {
      EXPECT_TRUE(identifiers.contains(path.stem().string())) << path << " belongs to no lesson";
    }
  }
}

TEST_F(SessionFiles, AreUtf8XmlThatXmllintAccepts) {
  // The first line is compared as raw text, since the parsed document no longer shows how the
  // declaration was written. A file that cannot be opened leaves the string empty and fails too.
  for (const Lesson& l : *lessons_) {
    std::ifstream in(l.file);
    std::string declaration;
    std::getline(in, declaration);
    EXPECT_EQ(declaration, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>") << l.file;
  }
  // The shell's exit status tells whether the tool exists. The skip comes after the declaration
  // checks, so those run on machines without xmllint as well.
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint is not installed; skipped";
  for (const Lesson& l : *lessons_) {
    EXPECT_EQ(std::system(("xmllint --noout '" + l.file.string() + "'").c_str()), 0) << l.file;
  }
}

TEST_F(SessionFiles, EveryPositionHasOneRowPerStringWithAllSevenColumns) {
  for (const Lesson* l : readable()) {
    EXPECT_FALSE(l->document->positions.empty()) << l->name();
    for (const DocumentPosition& p : l->document->positions) {
      const auto neck = wholeNumber(p.necklocation);
      EXPECT_TRUE(neck) << where(*l, p) << ": necklocation \"" << p.necklocation.value_or("(none)") << "\"";
      ASSERT_EQ(p.rows.size(), l->tuning->rowPitches.size()) << where(*l, p);
      for (std::size_t r = 0; r < p.rows.size(); ++r) {
        for (int k = 0; k < kColumns; ++k) {
          // Tests that the attribute is present, not that it has text: an unmarked cell must still
          // be written, with an empty value.
          EXPECT_TRUE(p.rows[r].codes[static_cast<std::size_t>(k)])
              << where(*l, p) << " row " << r + 1 << " col" << k + 1;
          EXPECT_TRUE(p.rows[r].labels[static_cast<std::size_t>(k)])
              << where(*l, p) << " row " << r + 1 << " g" << k + 1;
        }
      }
    }
  }
}

TEST_F(SessionFiles, EveryMarkedCellIsAScaleToneWithItsCodeAndIntervalName) {
  for (const Lesson* l : readable()) {
    const auto& positions = l->document->positions;
    for (std::size_t i = 0; i < positions.size(); ++i) {
      const Formula* formula = formulaOf(*l, i);
      ASSERT_TRUE(formula) << where(*l, positions[i]) << ": more positions than modes";
      // marksOf leaves out cells without a code, so a label on such a cell would go unnoticed
      // below. This pass looks for those, treating a missing and an empty code alike.
      for (const Row& row : positions[i].rows) {
        for (int k = 0; k < kColumns; ++k) {
          const bool empty = row.codes[static_cast<std::size_t>(k)].value_or("").empty();
          if (empty) {
            EXPECT_EQ(row.labels[static_cast<std::size_t>(k)].value_or(""), "") << where(*l, positions[i]);
          }
        }
      }
      for (const Mark& m : marksOf(positions[i], *l->tuning)) {
        // The distance is taken from the sounding pitch and not from the label, so a note drawn in
        // the wrong column fails here. With key 9, pitch 60 gives 51 and then 3 semitones.
        const int semitones = semitonesAboveKey(*l, m.pitch);
        const Interval* interval = intervalAt(*formula, semitones);
        ASSERT_TRUE(interval) << where(*l, positions[i], &m) << ": " << semitones << " semitones above the key";
        EXPECT_EQ(m.label, interval->name) << where(*l, positions[i], &m);
        // Either root code will do here; which root must be R is settled by the next test. The
        // root is tested before the blue note, so a root cell can never be asked for B.
        if (semitones == 0) {
          EXPECT_TRUE(m.code == "R" || m.code == "O") << where(*l, positions[i], &m) << ": root coded " << m.code;
        } else if (formula->blueSemitones == semitones) {
          EXPECT_EQ(m.code, "B") << where(*l, positions[i], &m);
        } else {
          EXPECT_EQ(m.code, "N") << where(*l, positions[i], &m);
        }
      }
    }
  }
}

TEST_F(SessionFiles, EachPositionMarksExactlyItsLowestSoundingRoot) {
  for (const Lesson* l : readable()) {
    for (const DocumentPosition& p : l->document->positions) {
      std::vector<Mark> roots;
      int lowest = 1000;
      for (const Mark& m : marksOf(p, *l->tuning)) {
        if (semitonesAboveKey(*l, m.pitch) != 0) continue;
        roots.push_back(m);
        lowest = std::min(lowest, m.pitch);
      }
      const auto r = std::count_if(roots.begin(), roots.end(), [](const Mark& m) { return m.code == "R"; });
      // Must be an assertion: with no R in the position, marked below would be the end iterator.
      ASSERT_EQ(r, 1) << where(*l, p);
      const auto marked = std::find_if(roots.begin(), roots.end(), [](const Mark& m) { return m.code == "R"; });
      // Compares pitches and not cells, so when two strings sound the same lowest root either one
      // may carry the R.
      EXPECT_EQ(marked->pitch, lowest) << where(*l, p, &*marked) << ": a lower root is in the position";
    }
  }
}

TEST_F(SessionFiles, PositionsArePlayableCompleteScalesOrderedUpTheNeck) {
  for (const Lesson* l : readable()) {
    const auto& positions = l->document->positions;
    const Formula& formula = *formulaOf(*l, 0);
    // The blue note starts no box of its own: a formula of six intervals with a blue note asks for
    // at least five positions.
    const std::size_t boxTones = formula.intervals.size() - (formula.blueSemitones ? 1 : 0);
    if (!l->isModes()) {
      EXPECT_GE(positions.size(), boxTones) << l->name() << ": one position per box at least";
    }
    // Below any fret, so a first position at necklocation 0 passes. Later positions may share a
    // necklocation but may not go back.
    int previousNeck = -1;
    for (std::size_t i = 0; i < positions.size(); ++i) {
      const DocumentPosition& p = positions[i];
      const std::vector<Mark> marks = marksOf(p, *l->tuning);
      // Keeps the two iterators below from pointing at the end of an empty list.
      ASSERT_FALSE(marks.empty()) << where(*l, p);
      const auto [low, high] =
          std::minmax_element(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.fret < b.fret; });
      EXPECT_GE(low->fret, 0) << where(*l, p);
      EXPECT_LE(high->fret, kHighestFret) << where(*l, p, &*high);
      EXPECT_LE(high->fret - low->fret, kMaxSpan) << where(*l, p);

      std::set<int> heard;
      // Reduced to distances from the key, so a tone counts as heard in whichever octave it lies.
      // The blue note is among the intervals and is required as well.
      for (const Mark& m : marks) heard.insert(semitonesAboveKey(*l, m.pitch));
      const Formula* own = formulaOf(*l, i);
      // A surplus position in a modes lesson has no formula; the empty list makes the loop do
      // nothing, and the count is checked in the modes test.
      for (const Interval& interval : own ? own->intervals : std::vector<Interval>{})
        EXPECT_TRUE(heard.contains(interval.semitones)) << where(*l, p) << ": no " << interval.name;

      // The numbered titles and the order along the neck apply to box positions; modes are titled
      // by name.
      if (l->isModes()) continue;
      EXPECT_EQ(p.title, "Position " + std::to_string(i + 1) + " of " + std::to_string(positions.size())) << l->name();
      const int neck = wholeNumber(p.necklocation).value_or(-1);
      EXPECT_GE(neck, previousNeck) << where(*l, p) << ": positions go from the nut up the neck";
      previousNeck = neck;
    }
  }
}

TEST_F(SessionFiles, TogetherCoverEveryScaleNoteOnEveryStringUpToTheTwelfthFret) {
  for (const Lesson* l : readable()) {
    if (l->isModes()) continue;
    // Cells from all positions go into one set, so overlapping positions do no harm and a gap in
    // one may be filled by another.
    std::set<std::pair<int, int>> shown;
    for (const DocumentPosition& p : l->document->positions) {
      for (const Mark& m : marksOf(p, *l->tuning)) shown.insert({m.row, m.fret});
    }
    for (int row = 0; row < static_cast<int>(l->tuning->rowPitches.size()); ++row) {
      // Starts at fret 1, so a missing open string is not reported here. Fret 12 brings the open
      // string's pitch class back an octave higher.
      for (int fret = 1; fret <= 12; ++fret) {
        const int semitones = semitonesAboveKey(*l, l->tuning->rowPitches[static_cast<std::size_t>(row)] + fret);
        if (intervalAt(*l->family->formula, semitones) && !shown.contains({row, fret})) {
          ADD_FAILURE() << l->name() << ": no position shows row " << row + 1 << " fret " << fret;
        }
      }
    }
  }
}

TEST_F(SessionFiles, ModesInParallelShowTheSevenModesInOrderOnTheKeysRoot) {
  int modeLessons = 0;
  for (const Lesson* l : readable()) {
    if (!l->isModes()) continue;
    ++modeLessons;
    const auto& positions = l->document->positions;
    ASSERT_EQ(positions.size(), kModes.size()) << l->name();
    std::map<std::pair<int, int>, int> rootCells;  // (row, fret) -> in how many modes
    for (std::size_t i = 0; i < positions.size(); ++i) {
      EXPECT_EQ(positions[i].title, std::string(kModes[i].title)) << l->name() << " position " << i + 1;
      for (const Mark& m : marksOf(positions[i], *l->tuning)) {
        // A position visits each cell once, so a count equal to the number of modes means that the
        // root on that string and fret appears in all of them.
        if (semitonesAboveKey(*l, m.pitch) == 0) ++rootCells[{m.row, m.fret}];
      }
    }
    const bool sharedRoot = std::any_of(rootCells.begin(), rootCells.end(), [](const auto& cell) {
      return cell.second == static_cast<int>(kModes.size());
    });
    EXPECT_TRUE(sharedRoot) << l->name() << ": the modes share no root note on the neck";
  }
  // Counts readable lessons, so a modes lesson dropped for an unknown key or a broken file fails
  // here too. Adding or removing one in the seed list means changing this number.
  EXPECT_EQ(modeLessons, 17);
}

TEST_F(SessionFiles, EveryPositionNamesTheBackingTrackOfItsKeyAndStyle) {
  for (const Lesson* l : readable()) {
    // The same pattern that the track tests pin for the generator, as in backing_cs_blues.ogg. A
    // position without the attribute fails the comparison as well.
    const std::string expected =
        "backing_" + backingName(*l->key) + "_" + std::string(l->family->backingStyle) + ".ogg";
    for (const DocumentPosition& p : l->document->positions) EXPECT_EQ(p.musicfile, expected) << where(*l, p);
  }
}

}  // namespace
}  // namespace sessioncheck
