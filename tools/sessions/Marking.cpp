/*
 * Gives each cell of a shape its code and interval label by looking up its sounding pitch in the
 * scale. Roots are marked "O" during the pass, and the lowest one found is changed to "R" at the
 * end, when all cells have been compared.
 */
#include "tools/sessions/Marking.h"

#include <optional>

#include "tools/sessions/Pitch.h"

namespace nimbrel::sessions {

Result<std::vector<MarkedCell>> markCells(const Shape& shape, Instrument instrument, const Scale& scale,
                                          int rootPitchClass) {
  const auto reentrant = [&](const Cell& cell) {
    const OpenString& string = stringsOf(instrument)[static_cast<std::size_t>(cell.row)];
    return string.soundingPitch != string.fingeringPitch;
  };
  std::vector<MarkedCell> cells;
  std::optional<std::size_t> lowestRoot;
  int lowestRootPitch = 0;
  bool lowestRootReentrant = false;
  for (const Cell& cell : shape) {
    const int pitch = soundingPitchOf(instrument, cell);
    // The difference may span octaves, since toneAt reduces it: pitch 64 over root 9 is 55, which
    // becomes 7 semitones, the fifth.
    const Tone* tone = toneAt(scale, pitch - rootPitchClass);
    if (tone == nullptr)
      return Result<std::vector<MarkedCell>>::failure("fret " + std::to_string(cell.fret) + " of row " +
                                                      std::to_string(cell.row + 1) + " is not in " + scale.name);
    const bool root = tone->semitones == 0;
    // Of two roots at the same pitch, the one in the fingering's run across the
    // strings leads, not its twin on the re-entrant string.
    const bool lower =
        !lowestRoot || pitch < lowestRootPitch || (pitch == lowestRootPitch && lowestRootReentrant && !reentrant(cell));
    if (root && lower) {
      // The index this cell is about to get, as it is appended below; an index stays valid when
      // the vector grows.
      lowestRoot = cells.size();
      lowestRootPitch = pitch;
      lowestRootReentrant = reentrant(cell);
    }
    cells.push_back({cell.row, cell.fret, root ? "O" : tone->blue ? "B" : "N", tone->label});
  }
  if (lowestRoot) cells[*lowestRoot].code = "R";
  return Result<std::vector<MarkedCell>>::success(std::move(cells));
}

}  // namespace nimbrel::sessions
