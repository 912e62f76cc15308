#pragma once

#include <string>
#include <string_view>

namespace engine {

// Whether a screen with this density uses the "@2" images. The older iPad and
// the iPhone 4 get them already at a lower density.
bool usesHighResolutionImages(double pixelsPerContentUnit, std::string_view model);

// The "@2" variant of an image file: "images/note.png" -> "images/note@2.png".
// The suffix goes before the last dot of the file name; a name without
// extension (including one whose only dot leads it, like ".hidden") gets it
// appended.
std::string highResolutionName(std::string_view file);

}  // namespace engine
