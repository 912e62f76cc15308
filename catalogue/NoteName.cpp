/*
 * Splits MIDI pitches into a letter and octave, or into a nearest note and cents, by plain
 * arithmetic.
 */
#include "catalogue/NoteName.h"

#include <array>
#include <cmath>

namespace nimbrel {

namespace {
constexpr int kSemitonesPerOctave = 12;
constexpr std::array<const char*, kSemitonesPerOctave> kLetters{"C",  "C#", "D",  "D#", "E",  "F",
                                                                "F#", "G",  "G#", "A",  "A#", "B"};
}  // namespace

std::string noteNameOf(int midi) {
  // % keeps the sign of a negative number: -1 gives -1, and the added 12 turns that into 11, a
  // valid index.
  const int pitchClass = ((midi % kSemitonesPerOctave) + kSemitonesPerOctave) % kSemitonesPerOctave;
  // MIDI 0 is C-1: the octave number changes at every C.
  const int octave = (midi - pitchClass) / kSemitonesPerOctave - 1;
  return std::string(kLetters[static_cast<std::size_t>(pitchClass)]) + std::to_string(octave);
}

NearestNote nearestNoteOf(double midi) {
  // Halves round away from zero, so 60.5 becomes 61 at -50 cents.
  const double nearest = std::round(midi);
  return {static_cast<int>(nearest), (midi - nearest) * 100};
}

}  // namespace nimbrel
