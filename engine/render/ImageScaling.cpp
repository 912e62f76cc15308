#include "engine/render/ImageScaling.h"

#include <algorithm>

#include "engine/render/AlphaBleed.h"
#include "engine/render/PngRows.h"
#include "engine/render/RgbaSurface.h"

namespace engine {

namespace {

// Rows of a file decoded at a time when it is halved as it is read.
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

// The first halving of an opaque PNG file as it is decoded, a strip of rows
// at a time, so that the full-size pixels are never held.
SurfacePtr halvedFromRows(PngRows& rows) {
  const int width = rows.width() / 2;
  const int height = rows.height() / 2;
  SurfacePtr out = makeRgbaSurface(width, height);
  SurfacePtr strip = makeRgbaSurface(rows.width(), kStripRows);
  if (!out || !strip) return nullptr;
  for (int row = 0; row < height; row += kStripRows / 2) {
    const int count = std::min(kStripRows / 2, height - row);
    if (!rows.read(static_cast<std::uint8_t*>(strip->pixels), 2 * count, strip->pitch)) return nullptr;
    SDL_Rect source{0, 0, rows.width(), 2 * count};
    SDL_Rect target{0, row, width, count};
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
  if (std::unique_ptr<PngRows> rows = PngRows::openOpaque(file)) {
    if (rows->width() >= 2 * width && rows->height() >= 2 * height) {
      if (SurfacePtr half = halvedFromRows(*rows)) return scaledRgba(std::move(half), width, height);
    }
  }
  return scaledRgba(loadRgbaSurface(file), width, height);
}

}  // namespace engine
