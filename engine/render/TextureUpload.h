#pragma once
#include "engine/render/SdlHandles.h"

namespace engine {

// A texture of the surface, alpha-blended and smoothly scaled; null on failure.
TexturePtr textureFrom(SDL_Renderer* renderer, SDL_Surface* surface);

// Puts the pixels of `rgba` (kRgbaFormat) into `texture`, reusing it when its
// size and format fit and making a new one otherwise. False on failure.
bool upload(SDL_Renderer* renderer, TexturePtr& texture, SDL_Surface* rgba);

void setAlpha(SDL_Texture* texture, double alpha);

}  // namespace engine
