#pragma once
// Where a note that was not expected would be played in the position on
// screen: on a string the position marks, at the fret of that pitch inside
// the position's columns, nearest the note the player was meant to play.
// A pitch no such string reaches inside the columns goes to the edge: the
// column just before the first or just after the last.
#include <optional>
#include <vector>

#include "session/PositionNotes.h"

namespace nimbrel {

struct GridPlace {
  int row = 0;
  int column = 0;  // -1 or `columns` at the edges
  bool operator==(const GridPlace&) const = default;
};

// Nothing when the position marks no note.
std::optional<GridPlace> wrongNotePlace(const std::vector<MarkedNote>& shown, int midi, std::optional<int> expected,
                                        int columns);

}  // namespace nimbrel
