/*
 * Decides by density and model whether the "@2" images apply, and builds their file names.
 */
#include "engine/device/HighResolutionImages.h"

namespace engine {

bool usesHighResolutionImages(double pixelsPerContentUnit, std::string_view model) {
  const bool lowerThreshold = model == "iPad" || model == "iPhone4";
  return pixelsPerContentUnit >= (lowerThreshold ? 0.8 : 1.0);
}

std::string highResolutionName(std::string_view file) {
  constexpr std::string_view suffix = "@2";
  const std::size_t slash = file.rfind('/');
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = file.rfind('.');
  std::string result{file};
  if (dot == std::string_view::npos || dot <= nameStart) {
    result += suffix;
  } else {
    result.insert(dot, suffix);
  }
  return result;
}

}  // namespace engine
