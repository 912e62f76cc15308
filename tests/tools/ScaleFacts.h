#pragma once
// What the session files must agree with, written down from music theory on
// its own: open-string pitches, scale formulas with their interval names, and
// the backing-track naming. Pitches are MIDI note numbers (c4 = 60).
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sessioncheck {

struct Tuning {
  std::string_view instrument;
  std::vector<int> rowPitches;  // sounding open strings, top line of the fretboard view first
};

inline const std::array<Tuning, 4> kTunings{{
    {"Guitar", {64, 59, 55, 50, 45, 40}},  // e4 b3 g3 d3 a2 e2
    {"Bass4", {43, 38, 33, 28}},           // g2 d2 a1 e1
    {"Ukulele", {69, 64, 60, 67}},         // a4 e4 c4 g4, the g string above c and e
    {"BariUke", {64, 59, 55, 50}},         // e4 b3 g3 d3
}};

inline const Tuning* tuningOf(std::string_view instrument) {
  for (const Tuning& t : kTunings) {
    if (t.instrument == instrument) return &t;
  }
  return nullptr;
}

struct Interval {
  int semitones;
  std::string_view name;
};

struct Formula {
  std::string_view title;  // the mode's name for modes, "" otherwise
  std::vector<Interval> intervals;
  std::optional<int> blueSemitones;
};

inline const Formula kMajor{"", {{0, "1"}, {2, "2"}, {4, "3"}, {5, "4"}, {7, "5"}, {9, "6"}, {11, "7"}}, {}};
inline const Formula kMajorPentatonic{"", {{0, "1"}, {2, "2"}, {4, "3"}, {7, "5"}, {9, "6"}}, {}};
inline const Formula kMinorPentatonic{"", {{0, "1"}, {3, "b3"}, {5, "4"}, {7, "5"}, {10, "b7"}}, {}};
inline const Formula kBlues{"", {{0, "1"}, {3, "b3"}, {5, "4"}, {6, "b5"}, {7, "5"}, {10, "b7"}}, 6};

inline const std::array<Formula, 7> kModes{{
    {"Ionian", {{0, "1"}, {2, "2"}, {4, "3"}, {5, "4"}, {7, "5"}, {9, "6"}, {11, "7"}}, {}},
    {"Dorian", {{0, "1"}, {2, "2"}, {3, "b3"}, {5, "4"}, {7, "5"}, {9, "6"}, {10, "b7"}}, {}},
    {"Phrygian", {{0, "1"}, {1, "b2"}, {3, "b3"}, {5, "4"}, {7, "5"}, {8, "b6"}, {10, "b7"}}, {}},
    {"Lydian", {{0, "1"}, {2, "2"}, {4, "3"}, {6, "#4"}, {7, "5"}, {9, "6"}, {11, "7"}}, {}},
    {"Mixolydian", {{0, "1"}, {2, "2"}, {4, "3"}, {5, "4"}, {7, "5"}, {9, "6"}, {10, "b7"}}, {}},
    {"Aeolian", {{0, "1"}, {2, "2"}, {3, "b3"}, {5, "4"}, {7, "5"}, {8, "b6"}, {10, "b7"}}, {}},
    {"Locrian", {{0, "1"}, {1, "b2"}, {3, "b3"}, {5, "4"}, {6, "b5"}, {8, "b6"}, {10, "b7"}}, {}},
}};

inline constexpr std::string_view kModesFamily = "Major Modes in Parallel";

struct Family {
  std::string_view name;
  const Formula* formula;  // null for the modes lesson
  std::string_view backingStyle;
};

inline const std::array<Family, 10> kFamilies{{
    {"Major", &kMajor, "major"},
    {"Major Scale", &kMajor, "major"},
    {"Major Scale (High G)", &kMajor, "major"},
    {"Major Pentatonic", &kMajorPentatonic, "major"},
    {"Major Pentatonic Scale (High G)", &kMajorPentatonic, "major"},
    {"Minor Pentatonic", &kMinorPentatonic, "minor"},
    {"Minor Pentatonic Scale (High G)", &kMinorPentatonic, "minor"},
    {"Blues", &kBlues, "blues"},
    {"Minor Blues", &kBlues, "blues"},
    {kModesFamily, nullptr, "modal"},
}};

inline const Family* familyOf(std::string_view name) {
  for (const Family& f : kFamilies) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

inline std::optional<int> keyPitchClass(std::string_view key) {
  static constexpr std::string_view letters = "C D EF G A B";  // letter at its semitone above C
  if (key.empty() || key.size() > 2) return std::nullopt;
  const auto natural = letters.find(key[0]);
  if (natural == std::string_view::npos || key[0] == ' ') return std::nullopt;
  int shift = 0;
  if (key.size() == 2) {
    if (key[1] == '#')
      shift = 1;
    else if (key[1] == 'b')
      shift = -1;
    else
      return std::nullopt;
  }
  return (static_cast<int>(natural) + shift + 12) % 12;
}

inline std::string backingName(int pitchClass) {
  static const std::array<std::string, 12> names{"c", "cs", "d", "ds", "e", "f", "fs", "g", "gs", "a", "as", "b"};
  return names[static_cast<std::size_t>(pitchClass)];
}

inline const Interval* intervalAt(const Formula& formula, int semitones) {
  for (const Interval& i : formula.intervals) {
    if (i.semitones == semitones) return &i;
  }
  return nullptr;
}

}  // namespace sessioncheck
