#pragma once
// The four backing-track styles, the twelve keys, and the notes each style
// may play in a key.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nimbrel::tracks {

enum class Style { Major, Minor, Blues, Modal };

inline constexpr std::array<Style, 4> kStyles{Style::Major, Style::Minor, Style::Blues, Style::Modal};

// File-name spelling of the pitch classes, c = 0.
inline constexpr std::array<std::string_view, 12> kKeyNames{"c",  "cs", "d",  "ds", "e",  "f",
                                                            "fs", "g",  "gs", "a",  "as", "b"};

std::string_view styleName(Style style);
std::optional<Style> styleNamed(std::string_view name);
std::optional<int> keyNamed(std::string_view name);

// "backing_" + key + "_" + style + ".ogg"
std::string trackFileName(int key, Style style);

// Semitones above the key that the style's pitched parts may use.
std::vector<int> styleIntervals(Style style);

}  // namespace nimbrel::tracks
