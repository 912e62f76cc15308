#pragma once
// The pitches a neck position marks, and the order in which a player runs
// through them: every distinct pitch once from the lowest to the highest and
// back down, the top one not played twice.
#include <cstddef>
#include <set>
#include <vector>

#include "catalogue/Instrument.h"
#include "session/SessionFile.h"

namespace nimbrel {

// A marked cell of the fretboard and the pitch it sounds.
struct MarkedNote {
  std::size_t row = 0;     // string row, 0 for row 1 (the instrument's first string)
  std::size_t column = 0;  // fret column, 0 for column 1
  int midi = 0;            // MIDI note as the string sounds at that fret
};

// Every note the position marks, row by row and column by column. Nothing
// when its necklocation names no fret; rows beyond the instrument's strings
// are left out.
std::vector<MarkedNote> markedNotes(const SessionPosition& position, Instrument instrument);

// Every pitch that a note of the session marks, in any position.
std::set<int> markedPitches(Instrument instrument, const SessionFile& session);

// The distinct pitches up from the lowest and back down: {48, 50, 52}
// becomes {48, 50, 52, 50, 48}.
std::vector<int> runOrder(const std::vector<MarkedNote>& notes);

}  // namespace nimbrel
