#pragma once
#include <string_view>

#include "engine/display/Geometry.h"

namespace engine {

// Font names the engine knows besides file-backed faces.
namespace fonts {
inline constexpr const char* System = "system";
inline constexpr const char* SystemBold = "systemBold";
inline constexpr const char* RoundedBold = "ArialRoundedMTBold";
}  // namespace fonts

// Measures text in content units for a named font at a size in content units.
class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // Width of a single line, and the font's line height.
  virtual Size measureLine(std::string_view font, double size, std::string_view text) const = 0;
  virtual double lineHeight(std::string_view font, double size) const = 0;
};

}  // namespace engine
