/*
 * Converts between key spellings, pitch classes and the names used in backing-track files.
 */
#include "tools/sessions/Pitch.h"

#include <array>

namespace nimbrel::sessions {

// Wraps at the octave: "Cb" is 0 - 1 and gives 11, "B#" is 11 + 1 and gives 0. Lower-case letters
// and double accidentals give nullopt.
std::optional<int> pitchClassOfKey(std::string_view key) {
  if (key.empty() || key.size() > 2) return std::nullopt;
  int natural = 0;
  switch (key[0]) {
    case 'C': natural = 0; break;
    case 'D': natural = 2; break;
    case 'E': natural = 4; break;
    case 'F': natural = 5; break;
    case 'G': natural = 7; break;
    case 'A': natural = 9; break;
    case 'B': natural = 11; break;
    default: return std::nullopt;
  }
  if (key.size() == 1) return natural;
  if (key[1] == '#') return pitchClassOf(natural + 1);
  if (key[1] == 'b') return pitchClassOf(natural - 1);
  return std::nullopt;
}

// Flats take the sharp's name: "Bb" is class 10 and becomes "as".
std::string_view backingTrackPitchName(int pitchClass) {
  static constexpr std::array<std::string_view, kSemitonesPerOctave> names{"c",  "cs", "d",  "ds", "e",  "f",
                                                                           "fs", "g",  "gs", "a",  "as", "b"};
  return names[static_cast<std::size_t>(pitchClassOf(pitchClass))];
}

}  // namespace nimbrel::sessions
