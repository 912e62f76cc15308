#pragma once
// Images brought to the pixel size they are drawn at, once, when loaded.
#include <filesystem>

#include "engine/text/Surface.h"

namespace engine {

// The largest side an image is scaled to.
inline constexpr int kMaxImageSide = 8192;

// `image` (kRgbaFormat) at width x height. Downscaling halves the image while
// it is at least twice the size asked for (each halving averages 2 x 2
// pixels), then goes the rest of the way with a linear stretch to twice the
// size and one more halving; upscaling is one linear stretch.
// Colour is bled into transparent pixels before every pass, so edges keep
// their colour. The source is freed as soon as a smaller copy exists. Null
// when a surface cannot be made.
SurfacePtr scaledRgba(SurfacePtr image, int width, int height);

// The file's pixels (kRgbaFormat, colour bled into transparent edges) at
// width x height. A PNG file at least twice that size is halved as it is
// decoded, so its full-size pixels are never held; others are freed before
// this returns. Null (and a log line) when the file is missing or unreadable.
SurfacePtr loadScaledRgba(const std::filesystem::path& file, int width, int height);

}  // namespace engine
