/*
 * Maps styles and keys to names and back, and supplies the file name and scale tones that go with
 * them.
 */
#include "tools/tracks/Style.h"

namespace nimbrel::tracks {

std::string_view styleName(Style style) {
  switch (style) {
    case Style::Major: return "major";
    case Style::Minor: return "minor";
    case Style::Blues: return "blues";
    case Style::Modal: return "modal";
  }
  return "";
}

std::optional<Style> styleNamed(std::string_view name) {
  // Searches by styleName, so the two directions cannot disagree; the match is exact, including
  // case.
  for (Style style : kStyles) {
    if (styleName(style) == name) return style;
  }
  return std::nullopt;
}

std::optional<int> keyNamed(std::string_view name) {
  // The index of a name is its pitch class, the same number that arrange takes as key.
  for (int key = 0; key < 12; ++key) {
    if (kKeyNames[static_cast<std::size_t>(key)] == name) return key;
  }
  return std::nullopt;
}

std::string trackFileName(int key, Style style) {
  // key must be 0 to 11, as it is used as an index unchecked.
  return "backing_" + std::string(kKeyNames[static_cast<std::size_t>(key)]) + "_" + std::string(styleName(style)) +
         ".ogg";
}

// Semitones above the key, ascending. Major and Minor must keep seven entries, because
// diatonicTriad in Arrange.cpp indexes them modulo 7.
std::vector<int> styleIntervals(Style style) {
  switch (style) {
    case Style::Major: return {0, 2, 4, 5, 7, 9, 11};
    case Style::Minor: return {0, 2, 3, 5, 7, 8, 10};
    // The blues scale (1 b3 4 b5 5 b7) together with the tones of I7, IV7
    // and V7 (adding 3, 6, 2 and 7).
    case Style::Blues: return {0, 2, 3, 4, 5, 6, 7, 9, 10, 11};
    case Style::Modal: return {0, 7};
  }
  return {};
}

}  // namespace nimbrel::tracks
