/*
 * Turns surfaces into textures that blend and scale linearly, and picks the alpha and blend mode
 * for drawing them. An upload tries the cheapest way first: rewriting the texture it was given,
 * then a new streaming texture, then textureFrom, which leaves the format to SDL.
 */
#include "engine/render/TextureUpload.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RgbaSurface.h"

namespace engine {

namespace {

void prepare(SDL_Texture* texture) {
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
}

}  // namespace

TexturePtr textureFrom(SDL_Renderer* renderer, SDL_Surface* surface) {
  TexturePtr texture(SDL_CreateTextureFromSurface(renderer, surface));
  if (!texture) {
    SDL_LogWarn(SDL_LOG_CATEGORY_RENDER, "render: cannot make a texture: %s", SDL_GetError());
    return nullptr;
  }
  prepare(texture.get());
  return texture;
}

bool upload(SDL_Renderer* renderer, TexturePtr& texture, SDL_Surface* rgba) {
  if (texture) {
    Uint32 format = 0;
    int access = 0;
    int w = 0;
    int h = 0;
    SDL_QueryTexture(texture.get(), &format, &access, &w, &h);
    // A texture that textureFrom made may have another format; it then fails this test, and the
    // next upload tries a streaming texture again.
    if (format == kRgbaFormat && w == rgba->w && h == rgba->h &&
        SDL_UpdateTexture(texture.get(), nullptr, rgba->pixels, rgba->pitch) == 0) {
      return true;
    }
  }
  texture.reset(SDL_CreateTexture(renderer, kRgbaFormat, SDL_TEXTUREACCESS_STREAMING, rgba->w, rgba->h));
  if (texture && SDL_UpdateTexture(texture.get(), nullptr, rgba->pixels, rgba->pitch) == 0) {
    prepare(texture.get());
    return true;
  }
  texture = textureFrom(renderer, rgba);
  return texture != nullptr;
}

void setAlpha(SDL_Texture* texture, double alpha) {
  SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255)));
}

SDL_BlendMode imageBlendMode(bool opaque, const QuadPlacement& q, double alpha) {
  // Rounded exactly as in setAlpha, so both agree on full opacity: 0.999 gives 254.7 and so 255,
  // while 0.998 gives 254.49 and so 254, which blends.
  const bool fullOpacity = std::lround(std::clamp(alpha, 0.0, 1.0) * 255) == 255;
  const bool upright = q.angle == 0 && q.flip == SDL_FLIP_NONE;
  return opaque && fullOpacity && upright ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
}

}  // namespace engine
