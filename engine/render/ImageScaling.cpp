#include "engine/render/ImageScaling.h"

#include <SDL_image.h>

#include <algorithm>

#include "engine/render/AlphaBleed.h"
#include "engine/render/RgbaSurface.h"

namespace engine {

namespace {

// Rows of the source converted at a time when it is halved straight from the file's format.
constexpr int kStripRows = 64;

SurfacePtr stretched(const SDL_Surface* image, int width, int height) {
  SurfacePtr out = makeRgbaSurface(width, height);
  if (!out) return nullptr;
  if (SDL_SoftStretchLinear(const_cast<SDL_Surface*>(image), nullptr, out.get(), nullptr) != 0) {
    SDL_LogWarn(SDL_LOG_CATEGORY_RENDER, "render: cannot scale an image: %s", SDL_GetError());
    return nullptr;
  }
  return out;
}

bool hasTransparency(const SDL_Surface* surface) {
  return SDL_ISPIXELFORMAT_ALPHA(surface->format->format) || SDL_HasColorKey(const_cast<SDL_Surface*>(surface)) ||
         surface->format->palette != nullptr;
}

// The first halving of an opaque file straight from its own pixel format, a
// strip of rows at a time, so that no full-size kRgbaFormat copy is made.
SurfacePtr halvedFromFile(const SDL_Surface* file) {
  const int width = std::max(1, file->w / 2);
  const int height = file->h / 2;
  SurfacePtr out = makeRgbaSurface(width, height);
  SurfacePtr strip = makeRgbaSurface(file->w, kStripRows);
  if (!out || !strip) return nullptr;
  for (int row = 0; row < height; row += kStripRows / 2) {
    const int rows = std::min(kStripRows / 2, height - row);
    const auto* from =
        static_cast<const std::uint8_t*>(file->pixels) + static_cast<std::ptrdiff_t>(2 * row) * file->pitch;
    if (SDL_ConvertPixels(file->w, 2 * rows, file->format->format, from, file->pitch, kRgbaFormat, strip->pixels,
                          strip->pitch) != 0) {
      return nullptr;
    }
    SDL_Rect source{0, 0, file->w, 2 * rows};
    SDL_Rect target{0, row, width, rows};
    if (SDL_SoftStretchLinear(strip.get(), &source, out.get(), &target) != 0) return nullptr;
  }
  return out;
}

}  // namespace

SurfacePtr scaledRgba(SurfacePtr image, int width, int height) {
  if (!image) return nullptr;
  width = std::clamp(width, 1, kMaxImageSide);
  height = std::clamp(height, 1, kMaxImageSide);
  bleedIntoTransparent(image.get());
  while (image->w >= 2 * width || image->h >= 2 * height) {
    const int w = image->w >= 2 * width ? image->w / 2 : image->w;
    const int h = image->h >= 2 * height ? image->h / 2 : image->h;
    image = stretched(image.get(), w, h);
    if (!image) return nullptr;
    bleedIntoTransparent(image.get());
  }
  if (image->w > width || image->h > height) {
    // Less than twice the size: a stretch straight down would skip some pixels
    // and land on others. Through twice the size, each pixel averages two
    // samples spread over what it covers.
    const int w = image->w > width ? width : image->w;
    const int h = image->h > height ? height : image->h;
    image = stretched(image.get(), image->w > width ? 2 * w : w, image->h > height ? 2 * h : h);
    if (!image) return nullptr;
    bleedIntoTransparent(image.get());
    image = stretched(image.get(), w, h);
    if (!image) return nullptr;
    bleedIntoTransparent(image.get());
  }
  if (image->w == width && image->h == height) return image;
  image = stretched(image.get(), width, height);
  if (image) bleedIntoTransparent(image.get());
  return image;
}

SurfacePtr loadScaledRgba(const std::filesystem::path& file, int width, int height) {
  SurfacePtr loaded(IMG_Load(file.c_str()));
  if (!loaded) {
    SDL_LogWarn(SDL_LOG_CATEGORY_RENDER, "render: cannot load %s: %s", file.c_str(), IMG_GetError());
    return nullptr;
  }
  if (loaded->format->format == kRgbaFormat) return scaledRgba(std::move(loaded), width, height);
  SurfacePtr rgba;
  if (!hasTransparency(loaded.get()) && loaded->w >= 2 * width && loaded->h >= 2 * height && loaded->h >= 2) {
    rgba = halvedFromFile(loaded.get());
  }
  if (!rgba) rgba = toRgba(loaded.get());
  loaded.reset();
  if (!rgba) {
    SDL_LogWarn(SDL_LOG_CATEGORY_RENDER, "render: cannot convert %s: %s", file.c_str(), SDL_GetError());
    return nullptr;
  }
  return scaledRgba(std::move(rgba), width, height);
}

}  // namespace engine
