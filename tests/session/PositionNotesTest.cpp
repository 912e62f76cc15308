/*
 * Checks how the marked cells of a fretboard position become MIDI pitches and how those pitches
 * become an order to play. Positions are built from sparse rows, by rowOf or positionAt, and
 * markedNotes turns them into notes for one instrument; markedPitches gathers the pitches of a
 * whole session. The runOrder cases start from bare pitches, so they do not depend on that
 * conversion. Columns count from 1 in rowOf, but from 0 in positionAt and in the notes themselves.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "session/PositionNotes.h"

namespace nimbrel {
namespace {

// Columns must start at 1: a 0 would become -1 and wrap to a huge index in the cast. Cells that
// are not named keep their default code.
StringRow rowOf(std::initializer_list<std::pair<int, const char*>> cells) {
  StringRow row;
  for (const auto& [column, code] : cells) row.codes[static_cast<std::size_t>(column - 1)] = code;
  return row;
}

std::vector<int> pitchesOf(const std::vector<MarkedNote>& notes) {
  std::vector<int> out;
  for (const MarkedNote& n : notes) out.push_back(n.midi);
  return out;
}

TEST(MarkedNotes, PitchIsTheOpenStringPlusTheFretOfTheColumn) {
  // Fret 5 in column 1: the high e string's column 3 is fret 7 (B4), the
  // low e string's column 1 is fret 5 (A2).
  SessionPosition p{.necklocation = "5", .title = "", .musicfile = {}, .rows = {}};
  // Open string plus necklocation plus column index: row 0 gives 64 + 5 + 2 = 71, row 5 gives 40 +
  // 5 + 0 = 45 and 40 + 5 + 6 = 51. Notes are expected row by row, and by column within a row.
  p.rows = {rowOf({{3, "R"}}), {}, {}, {}, {}, rowOf({{1, "N"}, {7, "B"}})};
  const auto notes = markedNotes(p, Instrument::Guitar);
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].row, 0u);
  EXPECT_EQ(notes[0].column, 2u);
  EXPECT_EQ(notes[0].midi, 64 + 7);
  EXPECT_EQ(pitchesOf(notes), (std::vector<int>{71, 45, 51}));
}

TEST(MarkedNotes, TheUkulelesGStringSoundsAboveItsCString) {
  // Open strings, rows a e c g: the re-entrant g is G4, above c's C4.
  SessionPosition p{.necklocation = "0", .title = "", .musicfile = {}, .rows = {}};
  p.rows = {rowOf({{1, "N"}}), rowOf({{1, "N"}}), rowOf({{1, "R"}}), rowOf({{1, "N"}})};
  // The result stays in row order even where that is not pitch order: 60 is followed by 67.
  EXPECT_EQ(pitchesOf(markedNotes(p, Instrument::Ukulele)), (std::vector<int>{69, 64, 60, 67}));
  EXPECT_EQ(pitchesOf(markedNotes(p, Instrument::BariUke)), (std::vector<int>{64, 59, 55, 50}));
}

// Makes six rows whatever the instrument, so a case can mark a row that a four-string bass does
// not have. The row must be below 6.
SessionPosition positionAt(const std::string& necklocation, std::size_t row, std::size_t column,
                           const std::string& code) {
  SessionPosition position{.necklocation = necklocation, .title = "", .musicfile = std::nullopt, .rows = {}};
  position.rows.resize(6);
  position.rows[row].codes[column] = code;
  return position;
}

TEST(MarkedNotes, OneCellsPitchOrNone) {
  // Rows and columns here are 0-based. The baritone case is 50 + 12 + 6 = 68, the ukulele c is 60
  // + 2 + 1 = 63. A case without a pitch expects no note at all rather than a note with some
  // default value.
  const struct {
    const char* what;
    Instrument instrument;
    std::string necklocation;
    std::size_t row;
    std::size_t column;
    std::string code;
    std::optional<int> pitch;
  } cases[] = {
      {"guitar low e open", Instrument::Guitar, "0", 5, 0, "N", 40},
      {"guitar high e, fret 5 + 2", Instrument::Guitar, "5", 0, 2, "R", 71},
      {"empty necklocation is fret 0", Instrument::Guitar, "", 4, 3, "O", 48},
      {"bass4 low e open", Instrument::Bass4, "0", 3, 0, "B", 28},
      {"bass5 low b on row 1", Instrument::Bass5, "0", 0, 0, "N", 23},
      {"ukulele g sounds g4", Instrument::Ukulele, "0", 3, 0, "N", 67},
      {"ukulele c", Instrument::Ukulele, "2", 2, 1, "N", 63},
      {"baritone d", Instrument::BariUke, "12", 3, 6, "N", 68},
      {"no note code", Instrument::Guitar, "0", 0, 0, "n", std::nullopt},
      {"empty code", Instrument::Guitar, "0", 0, 0, "", std::nullopt},
      {"necklocation no number", Instrument::Guitar, "x", 0, 0, "N", std::nullopt},
      {"necklocation below the nut", Instrument::Guitar, "-1", 0, 0, "N", std::nullopt},
      {"necklocation past the neck", Instrument::Guitar, "30", 0, 0, "N", std::nullopt},
      {"necklocation with a space", Instrument::Guitar, " 3", 0, 0, "N", std::nullopt},
      {"row beyond the strings", Instrument::Bass4, "0", 4, 0, "N", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto notes = markedNotes(positionAt(c.necklocation, c.row, c.column, c.code), c.instrument);
    // Only the first note is compared, so the size check below is what catches a surplus one.
    const std::optional<int> pitch = notes.empty() ? std::nullopt : std::optional<int>(notes[0].midi);
    EXPECT_EQ(pitch, c.pitch) << c.what;
    EXPECT_LE(notes.size(), 1u) << c.what;
  }
}

TEST(MarkedNotes, MarkedPitchesAreEveryMarkedCellOfEveryPosition) {
  SessionFile session;
  session.positions.push_back(positionAt("0", 5, 0, "N"));
  session.positions.push_back(positionAt("3", 5, 2, "R"));
  session.positions.back().rows[0].codes[1] = "B";
  session.positions.push_back(positionAt("x", 0, 0, "N"));
  // The second position adds 40 + 3 + 2 = 45 and 64 + 3 + 1 = 68. The third has an unreadable
  // necklocation and adds nothing, without spoiling the other two.
  EXPECT_EQ(markedPitches(Instrument::Guitar, session), (std::set<int>{40, 45, 68}));
}

struct RunCase {
  std::vector<int> pitches;
  std::vector<int> run;
};

// For 52, 48, 50, 48 the distinct pitches go up as 48, 50, 52 and come back as 50, 48. A single
// pitch has no way back, so it is played once.
TEST(RunOrder, DistinctPitchesUpAndBackDownWithoutTheTopTwice) {
  const RunCase cases[] = {
      {{}, {}},
      {{48}, {48}},
      {{48, 48}, {48}},
      {{52, 48, 50, 48}, {48, 50, 52, 50, 48}},
      {{60, 59, 59, 57}, {57, 59, 60, 59, 57}},
  };
  for (const RunCase& c : cases) {
    std::vector<MarkedNote> notes;
    for (int midi : c.pitches) notes.push_back({0, 0, midi});
    EXPECT_EQ(runOrder(notes), c.run) << ::testing::PrintToString(c.pitches);
  }
}

}  // namespace
}  // namespace nimbrel
