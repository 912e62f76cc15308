/*
 * Owning pointers for SDL textures and renderers; a texture's pointer must go before its
 * renderer's, since destroying a renderer frees its textures too.
 */
#pragma once
#include <SDL.h>

#include <memory>

#include "engine/text/Surface.h"

namespace engine {

struct TextureDeleter {
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

struct RendererDeleter {
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;

}  // namespace engine
