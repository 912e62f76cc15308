#pragma once
// Naming the cells of a position: the code the fretboard draws and the interval label.
#include <string>
#include <vector>

#include "tools/common/Result.h"
#include "tools/sessions/Fingering.h"
#include "tools/sessions/Scale.h"

namespace nimbrel::sessions {

struct MarkedCell {
  int row;
  int fret;
  std::string code;  // "R" the position's lowest-sounding root, "O" any other root, "B" a blue note, "N" the rest
  std::string label;
};

// Fails when the shape plays a note outside the scale.
Result<std::vector<MarkedCell>> markCells(const Shape& shape, Instrument instrument, const Scale& scale,
                                          int rootPitchClass);

}  // namespace nimbrel::sessions
