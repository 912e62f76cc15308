#pragma once
// What a player reads the fretboard by, besides the notes: the fret number
// under each column, the nut when the position starts at the open strings,
// and the instrument's inlay dots. They lie under the notes.
#include <optional>
#include <string>

#include "engine/display/DisplayFactory.h"
#include "session/InstrumentData.h"

namespace nimbrel {

// The fret of column 1: the necklocation as a whole number from 0 to 24
// (empty text is 0); nothing for anything else.
std::optional<int> firstFretOf(const std::string& necklocation);

// The frets of column k (1-based) lie at firstFret + k - 1.
struct FretMarksPlace {
  const InstrumentRecord& record;  // column x and row y for the current settings
  double stringsX;                 // centre of the strings image
  int firstFret;
};

// Replaces the content of `group` by the marks of one position.
void drawFretMarks(const engine::DisplayFactory& display, engine::Group& group, Instrument instrument,
                   const FretMarksPlace& place);

// The band the fret numbers stand in: below the note legend and above the
// bottom bar, the one free band under the strings that fits readable text.
inline constexpr double kFretNumberY = 698;
inline constexpr double kFretNumberSize = 20;

}  // namespace nimbrel
