#pragma once
#include <optional>

#include "engine/display/Geometry.h"
#include "engine/render/MaskPlane.h"
#include "engine/text/Surface.h"

namespace engine {

// Writes into `out` (reused when its size fits) the image `image` (kRgbaFormat,
// shown over `imageBox`) with its alpha multiplied by the mask laid over
// `maskBox`, on the image's own pixel grid and only where the two boxes meet.
// Returns the box that `out` covers; nothing when the boxes do not meet.
std::optional<Bounds> composeMaskedImage(const SDL_Surface* image, const Bounds& imageBox, const MaskPlane& plane,
                                         const Bounds& maskBox, SurfacePtr& out, MaskSampler& sampler);

// Pixels drawn over transparent black hold colour premultiplied by alpha.
// Turns them (in place, kRgbaFormat, covering `box`) into straight colour with
// alpha times the mask's coverage; without a plane the coverage is full.
void applyMask(SDL_Surface* premultiplied, const Bounds& box, const MaskPlane* plane, const Bounds& maskBox,
               MaskSampler& sampler);

}  // namespace engine
