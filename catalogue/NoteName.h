#pragma once
// The names of pitches as the app spells them: a letter, a sharp for the
// notes between (as the catalogue's keys, "C#" and "F#"), and the octave of
// scientific pitch notation, so MIDI 60 is "C4" and 69 (440 Hz) "A4". The
// letter of an open string's name is the one the fretboard shows beside it.
#include <string>

namespace nimbrel {

// "C4" for 60, "A#2" for 46, "C-1" for 0.
std::string noteNameOf(int midi);

// A pitch that may lie between notes, as the note nearest to it and how far
// from that note it is, in cents from -50 up to 50.
struct NearestNote {
  int midi = 0;
  double cents = 0;
};
NearestNote nearestNoteOf(double midi);

}  // namespace nimbrel
