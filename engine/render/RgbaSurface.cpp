/*
 * Makes, converts and loads surfaces in the single byte order that the pixel code works on.
 */
#include "engine/render/RgbaSurface.h"

#include <SDL_image.h>

#include "engine/files/RegularFileRw.h"

namespace engine {

SurfacePtr makeRgbaSurface(int width, int height) {
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kRgbaFormat));
}

SurfacePtr toRgba(SDL_Surface* surface) {
  if (!surface) return nullptr;
  return SurfacePtr(SDL_ConvertSurfaceFormat(surface, kRgbaFormat, 0));
}

// Stops at the first pixel below 255; a surface without pixels counts as opaque. Rows are found by
// pitch, which may exceed 4 * w.
bool isOpaque(const SDL_Surface* rgba) {
  for (int y = 0; y < rgba->h; ++y) {
    const std::uint8_t* px = rgbaRow(rgba, y);
    for (int x = 0; x < rgba->w; ++x, px += 4) {
      if (px[3] != 255) return false;
    }
  }
  return true;
}

SurfacePtr loadRgbaSurface(const std::filesystem::path& file) {
  RwPtr rw = openRegularFileRw(file);
  if (!rw) {
    SDL_LogWarn(SDL_LOG_CATEGORY_RENDER, "render: cannot load %s: no regular file that can be read", file.c_str());
    return nullptr;
  }
  // The 1 has SDL_image close the stream, even when loading fails, so ownership is released here.
  SurfacePtr loaded(IMG_Load_RW(rw.release(), 1));
  if (!loaded) {
    SDL_LogWarn(SDL_LOG_CATEGORY_RENDER, "render: cannot load %s: %s", file.c_str(), IMG_GetError());
    return nullptr;
  }
  if (loaded->format->format == kRgbaFormat) return loaded;
  return toRgba(loaded.get());
}

}  // namespace engine
