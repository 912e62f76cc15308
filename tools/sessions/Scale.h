#pragma once
// Scales as the lessons teach them: tones above a root, each with the interval
// name players read on the fretboard.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nimbrel::sessions {

struct Tone {
  int degree;     // 1..7, the letter step above the root
  int semitones;  // 0..11 above the root
  std::string label;
  bool blue = false;
};

struct Scale {
  std::string name;
  std::vector<Tone> tones;  // ascending from the root
};

// The interval name of a scale degree that lies `semitones` above the root,
// measured against the major scale: (3, 3) is "b3", (4, 6) is "#4", (5, 6) is "b5".
// Nothing when the degree is more than a semitone away from its major form.
std::optional<std::string> intervalName(int degree, int semitones);

inline constexpr int kMajorModeCount = 7;

// The major scale started on its degree `mode` + 1: 0 Ionian, 1 Dorian, ... 6 Locrian.
Scale majorMode(int mode);

Scale majorScale();
Scale majorPentatonic();
Scale minorPentatonic();
// The minor pentatonic with the flat fifth as its blue note.
Scale bluesScale();

// The tones without the blue notes: what the fingering boxes are built from.
std::vector<Tone> boxTones(const Scale& scale);

// The tone `semitones` above the root, if the scale has one.
const Tone* toneAt(const Scale& scale, int semitones);

}  // namespace nimbrel::sessions
