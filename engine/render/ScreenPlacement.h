#pragma once
// Where a box given in an object's coordinates lands in device pixels.
#include <SDL.h>

#include "engine/display/Geometry.h"

namespace engine {

// Maps boxes onto boxes: no rotation other than flips.
bool isAxisAligned(const Affine& m);

// The smallest axis-aligned box holding the mapped corners of `local`.
Bounds screenBounds(const Affine& m, const Bounds& local);

// The pixel rectangle whose edges are the box's edges, rounded.
SDL_Rect pixelRect(const Bounds& screen);

bool overlaps(const Bounds& screen, const SDL_Rect& rect);

// Arguments for SDL_RenderCopyEx that draw a texture over `local`: the
// unrotated destination, the clockwise angle about its centre, and the flip.
// Shear is dropped. Unrotated placements have edges on whole pixels.
struct QuadPlacement {
  SDL_FRect dst{};
  double angle = 0;
  SDL_RendererFlip flip = SDL_FLIP_NONE;
};
QuadPlacement placeQuad(const Affine& m, const Bounds& local);

}  // namespace engine
