#pragma once
// Fingering shapes: which fret of which string a position plays, before the
// cells are named.
#include <vector>

#include "tools/sessions/Instrument.h"

namespace nimbrel::sessions {

struct Cell {
  int row;  // 0-based, in the instrument's row order
  int fret;
};

using Shape = std::vector<Cell>;
using PitchClassSet = std::vector<int>;

// Consecutive tones of the set climbing from `startFret` on the lowest string,
// `perString` of them on each string: two per string gives the pentatonic
// boxes, three per string the seven-note patterns. The tone at the start fret
// must belong to the set.
Shape notesPerStringShape(Instrument instrument, const PitchClassSet& tones, int startFret, int perString);

// Every tone from the open strings up to `lastFret`, each pitch once: a note
// that the next higher string also reaches is left to that string.
Shape openPositionShape(Instrument instrument, const PitchClassSet& tones, int lastFret);

// Adds, on every string, the frets inside the shape's fret span that hold
// `pitchClass`; returns how many were added.
int addInsideSpan(Shape& shape, Instrument instrument, int pitchClass);

// Adds the frets that hold `pitchClass` one fret above the shape's span or,
// when there are none, one fret below it (never below the nut); returns how
// many were added.
int addJustOutsideSpan(Shape& shape, Instrument instrument, int pitchClass);

int lowestFret(const Shape& shape);
int highestFret(const Shape& shape);

int soundingPitchOf(Instrument instrument, const Cell& cell);

}  // namespace nimbrel::sessions
