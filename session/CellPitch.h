#pragma once
// The pitch a marked cell of a position stands for: the open string as it
// sounds, raised by the cell's fret (the position's first fret plus the
// column). The sample of that pitch is what a tap on the cell plays.
#include <optional>
#include <set>

#include "catalogue/Instrument.h"
#include "session/SessionFile.h"

namespace nimbrel {

// MIDI note of the cell in `row` and `column` (both 0-based) of `position`;
// nothing when the cell holds no note, the row is beyond the instrument's
// strings or the position's necklocation is no fret.
std::optional<int> cellPitch(Instrument instrument, const SessionPosition& position, std::size_t row,
                             std::size_t column);

// Every pitch that a cell of the session marks.
std::set<int> markedPitches(Instrument instrument, const SessionFile& session);

}  // namespace nimbrel
