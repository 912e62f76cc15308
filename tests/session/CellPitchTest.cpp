// The pitch of a marked cell: the open string as it sounds, plus the
// position's first fret, plus the column.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "session/CellPitch.h"

namespace nimbrel {
namespace {

// Marks one cell of an otherwise unmarked position. A row index at or past the number of rows
// marks nothing.
SessionPosition positionAt(const std::string& necklocation, std::size_t rows, std::size_t row, std::size_t column,
                           const std::string& code) {
  SessionPosition position{.necklocation = necklocation, .title = "", .musicfile = std::nullopt, .rows = {}};
  position.rows.resize(rows);
  if (row < rows) position.rows[row].codes[column] = code;
  return position;
}

// Pitches are MIDI note numbers. On the guitar row 0 is the high e, 64, so fret 5 and column 2
// give 64 + 5 + 2 = 71, and row 5 is the low e, 40. The five-string bass has its low b, 23, on row
// 0. A cell without a note code, or a necklocation that is no number or lies past the neck, has no
// pitch.
TEST(CellPitch, OpenStringPlusFirstFretPlusColumn) {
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
      {"necklocation past the neck", Instrument::Guitar, "30", 0, 0, "N", std::nullopt},
      {"row beyond the strings", Instrument::Bass4, "0", 4, 0, "N", std::nullopt},
  };
  for (const auto& c : cases) {
    // Six rows are made for every instrument, so the bass case with row 4 has a marked cell there.
    // It is refused because the instrument has four strings, not because the row is missing.
    const auto position = positionAt(c.necklocation, 6, c.row, c.column, c.code);
    EXPECT_EQ(cellPitch(c.instrument, position, c.row, c.column), c.pitch) << c.what;
  }
}

TEST(CellPitch, MarkedPitchesAreEveryMarkedCellOfEveryPosition) {
  SessionFile session;
  session.positions.push_back(positionAt("0", 6, 5, 0, "N"));
  session.positions.push_back(positionAt("3", 6, 5, 2, "R"));
  session.positions.back().rows[0].codes[1] = "B";
  session.positions.push_back(positionAt("x", 6, 0, 0, "N"));
  // The first position gives 40. The second, at fret 3, gives 40 + 3 + 2 = 45 from the low e and
  // 64 + 3 + 1 = 68 from the high e. The third adds nothing, as its necklocation is no number, and
  // does not spoil the others.
  EXPECT_EQ(markedPitches(Instrument::Guitar, session), (std::set<int>{40, 45, 68}));
}

}  // namespace
}  // namespace nimbrel
