/*
 * Turns marked cells into MIDI notes, one cell at a time through cellPitch(), which
 * markedPitches() runs over a whole session.
 */
#include "session/CellPitch.h"

#include "session/FretMarks.h"

namespace nimbrel {

namespace {
bool isNoteCode(const std::string& code) { return code == "N" || code == "B" || code == "O" || code == "R"; }
}  // namespace

std::optional<int> cellPitch(Instrument instrument, const SessionPosition& position, std::size_t row,
                             std::size_t column) {
  const auto strings = factsOf(instrument).strings;
  // These bounds come first because the lines below index with row and column unchecked.
  if (row >= position.rows.size() || row >= strings.size() || column >= kFretColumns) return std::nullopt;
  if (!isNoteCode(position.rows[row].codes[column])) return std::nullopt;
  const auto firstFret = firstFretOf(position.necklocation);
  if (!firstFret) return std::nullopt;
  // An open string at 40, a first fret of 5 and column 2 give 47.
  return strings[row].soundingPitch + *firstFret + static_cast<int>(column);
}

std::set<int> markedPitches(Instrument instrument, const SessionFile& session) {
  std::set<int> pitches;
  for (const SessionPosition& position : session.positions) {
    for (std::size_t row = 0; row < position.rows.size(); ++row) {
      for (std::size_t column = 0; column < kFretColumns; ++column) {
        // The set keeps a pitch once, however many cells carry it.
        if (auto pitch = cellPitch(instrument, position, row, column)) pitches.insert(*pitch);
      }
    }
  }
  return pitches;
}

}  // namespace nimbrel
