#pragma once
#include "engine/render/ScreenPlacement.h"
#include "engine/render/SdlHandles.h"

namespace engine {

// A texture of the surface, alpha-blended and smoothly scaled; null on failure.
TexturePtr textureFrom(SDL_Renderer* renderer, SDL_Surface* surface);

// Puts the pixels of `rgba` (kRgbaFormat) into `texture`, reusing it when its
// size and format fit and making a new one otherwise. False on failure.
bool upload(SDL_Renderer* renderer, TexturePtr& texture, SDL_Surface* rgba);

void setAlpha(SDL_Texture* texture, double alpha);

// How to draw an image texture placed at `q` with `alpha`: opaque pixels at
// full opacity, unturned and unflipped, cover what lies below exactly, and
// blending them would only cost time. A turned copy has transparent corners.
SDL_BlendMode imageBlendMode(bool opaque, const QuadPlacement& q, double alpha);

}  // namespace engine
