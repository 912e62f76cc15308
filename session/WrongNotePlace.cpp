/*
 * Places a pitch on the marked strings in one pass. Each string's column follows from its pitch at
 * column 0; the candidate inside the columns nearest the hand wins, and the smallest overshoot
 * gives an edge place only if no string had a candidate.
 */
#include "session/WrongNotePlace.h"

#include <cstdlib>
#include <limits>
#include <map>

namespace nimbrel {

namespace {
// The pitch each marked string sounds at column 0.
std::map<int, int> rowBases(const std::vector<MarkedNote>& shown) {
  std::map<int, int> bases;
  // Pitch 64 at column 4 gives base 60; a later note on the same row overwrites the earlier base.
  for (const MarkedNote& note : shown) bases[static_cast<int>(note.row)] = note.midi - static_cast<int>(note.column);
  return bases;
}

int distance(GridPlace a, GridPlace b) { return std::abs(a.row - b.row) + std::abs(a.column - b.column); }
}  // namespace

std::optional<GridPlace> wrongNotePlace(const std::vector<MarkedNote>& shown, int midi, std::optional<int> expected,
                                        int columns) {
  if (shown.empty() || columns <= 0) return std::nullopt;
  // The player's hand is where the expected note is, or else at the middle.
  GridPlace hand{static_cast<int>(shown.front().row), columns / 2};
  if (expected) {
    for (const MarkedNote& note : shown) {
      if (note.midi == *expected) {
        hand = {static_cast<int>(note.row), static_cast<int>(note.column)};
        break;
      }
    }
  }
  std::optional<GridPlace> best;
  std::optional<GridPlace> edge;
  int edgeMiss = std::numeric_limits<int>::max();
  for (const auto& [row, base] : rowBases(shown)) {
    const int column = midi - base;
    if (column >= 0 && column < columns) {
      const GridPlace place{row, column};
      // The strict comparison keeps the first of equals, which is the lowest row, as the map runs
      // in row order.
      if (!best || distance(place, hand) < distance(*best, hand)) best = place;
      continue;
    }
    // With 5 columns, column 7 misses by 3 and column -2 by 2.
    const int miss = column < 0 ? -column : column - columns + 1;
    if (miss < edgeMiss) {
      edgeMiss = miss;
      edge = GridPlace{row, column < 0 ? -1 : columns};
    }
  }
  return best ? best : edge;
}

}  // namespace nimbrel
