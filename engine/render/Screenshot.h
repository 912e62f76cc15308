#pragma once
#include <filesystem>

#include "engine/display/Group.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Surface.h"

namespace engine {

// Draws the tree into a new surface of the given size (the content canvas
// stretched to it) with SDL's software renderer; needs no video driver.
// Null when the surface or renderer cannot be made.
SurfacePtr renderToSurface(const Group& root, const std::filesystem::path& resourceDir, FontLibrary& fonts, int width,
                           int height);

// Writes the tree as a 1024 x 768 PNG, atomically: a file that cannot be
// written whole (a full disk) is not written at all. False then.
bool writeScreenshot(const Group& root, const std::filesystem::path& resourceDir, FontLibrary& fonts,
                     const std::filesystem::path& out);

}  // namespace engine
