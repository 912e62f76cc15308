#pragma once
#include <optional>
#include <string_view>

namespace nimbrel::sessions {

// Pitches are MIDI note numbers: c4 (middle C) is 60, a4 is 69.
inline constexpr int kSemitonesPerOctave = 12;

// 0 for C up to 11 for B.
constexpr int pitchClassOf(int pitch) {
  return ((pitch % kSemitonesPerOctave) + kSemitonesPerOctave) % kSemitonesPerOctave;
}

// Semitones from `from` up to the next `to` (0..11).
constexpr int semitonesUp(int fromPitchClass, int toPitchClass) { return pitchClassOf(toPitchClass - fromPitchClass); }

// A key as the catalogue spells it: a letter with an optional "#" or "b".
std::optional<int> pitchClassOfKey(std::string_view key);

// How backing-track file names spell a pitch class: "c", "cs", "d", ... "b".
std::string_view backingTrackPitchName(int pitchClass);

}  // namespace nimbrel::sessions
