#pragma once
#include <string>

#include "engine/display/TextMetrics.h"

namespace engine {

// `text` as it fits on one line of `width`: whole, or cut at a character
// boundary and ended with "...".
std::string fitText(const TextMetrics& metrics, const std::string& font, double size, const std::string& text,
                    double width);

}  // namespace engine
