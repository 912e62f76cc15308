#include "engine/render/ImageScaling.h"

#include <algorithm>
#include <cstring>

#include "engine/render/AlphaBleed.h"
#include "engine/render/PngRows.h"
#include "engine/render/RgbaSurface.h"

namespace engine {

namespace {

// Rows of a file decoded at a time when it is halved as it is read.
constexpr int kStripRows = 64;

SurfacePtr stretched(const SDL_Surface* image, int width, int height, const SDL_Rect* source = nullptr) {
  SurfacePtr out = makeRgbaSurface(width, height);
  if (!out) return nullptr;
  if (SDL_SoftStretchLinear(const_cast<SDL_Surface*>(image), source, out.get(), nullptr) != 0) {
    SDL_LogWarn(SDL_LOG_CATEGORY_RENDER, "render: cannot scale an image: %s", SDL_GetError());
    return nullptr;
  }
  return out;
}

// The first halving of a PNG file as it is decoded, a strip of rows at a
// time, so that the full-size pixels are never held. The strip keeps the row
// above it and the one below, so that colour bleeds into transparent pixels
// as it would over the whole picture.
SurfacePtr halvedFromRows(PngRows& rows) {
  const int width = rows.width() / 2;
  const int height = rows.height() / 2;
  SurfacePtr out = makeRgbaSurface(width, height);
  SurfacePtr strip = makeRgbaSurface(rows.width(), kStripRows + 2);
  if (!out || !strip) return nullptr;
  const auto line = [&strip](int i) { return rgbaRow(strip.get(), i); };
  const std::size_t bytes = 4 * static_cast<std::size_t>(rows.width());
  int consumed = 0;
  bool below = false;
  for (int y = 0; y < height; y += kStripRows / 2) {
    const int lines = 2 * std::min(kStripRows / 2, height - y);
    // Strip rows are 1 to `lines`; the row above is 0 and the one below follows.
    if (y > 0) std::memcpy(line(0), line(kStripRows), bytes);
    const int kept = y > 0 && below ? 1 : 0;
    if (kept) std::memcpy(line(1), line(kStripRows + 1), bytes);
    if (!rows.read(line(1 + kept), lines - kept, strip->pitch)) return nullptr;
    consumed += lines - kept;
    below = consumed < rows.height();
    if (below && !rows.read(line(1 + lines), 1, strip->pitch)) return nullptr;
    if (below) ++consumed;
    if (rows.hasAlpha()) {
      const int first = y > 0 ? 0 : 1;
      SurfacePtr view(SDL_CreateRGBSurfaceWithFormatFrom(line(first), rows.width(), 1 + lines + (below ? 1 : 0) - first,
                                                         32, strip->pitch, kRgbaFormat));
      if (!view) return nullptr;
      bleedIntoTransparent(view.get());
    }
    SDL_Rect source{0, 1, 2 * width, lines};
    SDL_Rect target{0, y, width, lines / 2};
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
    // Whole pairs only: an odd last row or column is left out.
    const SDL_Rect pairs{0, 0, w == image->w ? w : 2 * w, h == image->h ? h : 2 * h};
    image = stretched(image.get(), w, h, &pairs);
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
  if (std::unique_ptr<PngRows> rows = PngRows::open(file)) {
    if (rows->width() >= 2 * width && rows->height() >= 2 * height) {
      if (SurfacePtr half = halvedFromRows(*rows)) return scaledRgba(std::move(half), width, height);
    }
  }
  return scaledRgba(loadRgbaSurface(file), width, height);
}

}  // namespace engine
