/*
 * Builds fingering shapes as lists of row and fret cells, working from each string's fingering
 * pitch; the sounding pitch is read only when a finished cell is asked what it sounds. Two
 * builders create a shape from a set of pitch classes, and two adders then extend an existing one
 * by a single pitch class. The adders take their limits from the shape's own fret span, so they
 * need a shape that already has cells.
 */
#include "tools/sessions/Fingering.h"

#include <algorithm>

#include "tools/sessions/Pitch.h"

namespace nimbrel::sessions {

namespace {

bool holds(const PitchClassSet& tones, int pitch) {
  return std::find(tones.begin(), tones.end(), pitchClassOf(pitch)) != tones.end();
}

int fingeringPitchOf(Instrument instrument, int row) {
  return stringsOf(instrument)[static_cast<std::size_t>(row)].fingeringPitch;
}

bool contains(const Shape& shape, const Cell& cell) {
  return std::any_of(shape.begin(), shape.end(),
                     [&](const Cell& c) { return c.row == cell.row && c.fret == cell.fret; });
}

int addAtFrets(Shape& shape, Instrument instrument, int pitchClass, int fromFret, int toFret) {
  int added = 0;
  for (int row = 0; row < static_cast<int>(stringsOf(instrument).size()); ++row) {
    for (int fret = std::max(fromFret, 0); fret <= toFret; ++fret) {
      const Cell cell{row, fret};
      if (pitchClassOf(fingeringPitchOf(instrument, row) + fret) != pitchClass || contains(shape, cell)) continue;
      shape.push_back(cell);
      ++added;
    }
  }
  return added;
}

}  // namespace

// The pitch runs on from string to string and is never reset, so no tone repeats or is skipped.
// With strings at 40 and 45, tones {9, 0, 2, 4, 7}, start fret 5 and two per string, it takes 45
// and 48 (frets 5, 8), then 50 and 52 (frets 5, 7). Frets are not bounded here and can be
// negative; callers check. An empty tone set would never end the loop.
Shape notesPerStringShape(Instrument instrument, const PitchClassSet& tones, int startFret, int perString) {
  const std::vector<int> rows = rowsFromLowest(instrument);
  Shape shape;
  int pitch = fingeringPitchOf(instrument, rows.front()) + startFret;
  for (const int row : rows) {
    for (int taken = 0; taken < perString; ++pitch) {
      if (!holds(tones, pitch)) continue;
      shape.push_back({row, pitch - fingeringPitchOf(instrument, row)});
      ++taken;
    }
  }
  return shape;
}

Shape openPositionShape(Instrument instrument, const PitchClassSet& tones, int lastFret) {
  const std::vector<int> rows = rowsFromLowest(instrument);
  Shape shape;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int open = fingeringPitchOf(instrument, rows[i]);
    const bool higherStringFollows = i + 1 < rows.size();
    for (int fret = 0; fret <= lastFret; ++fret) {
      if (!holds(tones, open + fret)) continue;
      // With open strings at 55 and 59, fret 4 of the lower one is 59 and is left to the open
      // higher string.
      if (higherStringFollows && open + fret >= fingeringPitchOf(instrument, rows[i + 1])) continue;
      shape.push_back({rows[i], fret});
    }
  }
  return shape;
}

int addInsideSpan(Shape& shape, Instrument instrument, int pitchClass) {
  return addAtFrets(shape, instrument, pitchClass, lowestFret(shape), highestFret(shape));
}

int addJustOutsideSpan(Shape& shape, Instrument instrument, int pitchClass) {
  const int low = lowestFret(shape);
  const int high = highestFret(shape);
  const int above = addAtFrets(shape, instrument, pitchClass, high + 1, high + 1);
  // For a shape starting at fret 0 the range is -1 to -1, which addAtFrets clamps to nothing.
  return above > 0 ? above : addAtFrets(shape, instrument, pitchClass, low - 1, low - 1);
}

// The shape must not be empty, because the iterator is dereferenced unchecked; the same holds for
// highestFret.
int lowestFret(const Shape& shape) {
  return std::min_element(shape.begin(), shape.end(), [](const Cell& a, const Cell& b) { return a.fret < b.fret; })
      ->fret;
}

int highestFret(const Shape& shape) {
  return std::max_element(shape.begin(), shape.end(), [](const Cell& a, const Cell& b) { return a.fret < b.fret; })
      ->fret;
}

int soundingPitchOf(Instrument instrument, const Cell& cell) {
  return stringsOf(instrument)[static_cast<std::size_t>(cell.row)].soundingPitch + cell.fret;
}

}  // namespace nimbrel::sessions
