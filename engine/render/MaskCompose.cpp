/*
 * Combines pixels with a mask's coverage on the pixel grid of the picture being masked. One
 * function copies the overlapping part of a straight-alpha image into a reusable surface, the
 * other converts a premultiplied surface in place. Both prepare the caller's sampler for their
 * grid first and then ask it for the coverage pixel by pixel.
 */
#include "engine/render/MaskCompose.h"

#include <algorithm>
#include <cmath>

#include "engine/render/AlphaBleed.h"
#include "engine/render/RgbaSurface.h"

namespace engine {

namespace {

// A reused surface still holds its old pixels, so the caller has to write all four bytes of each
// one. On failure the surface is left null.
bool ensureSize(SurfacePtr& surface, int w, int h) {
  if (!surface || surface->w != w || surface->h != h) surface = makeRgbaSurface(w, h);
  return surface != nullptr;
}

}  // namespace

std::optional<Bounds> composeMaskedImage(const SDL_Surface* image, const Bounds& imageBox, const MaskPlane& plane,
                                         const Bounds& maskBox, SurfacePtr& out, MaskSampler& sampler) {
  const Bounds meet{std::max(imageBox.left, maskBox.left), std::max(imageBox.top, maskBox.top),
                    std::min(imageBox.right, maskBox.right), std::min(imageBox.bottom, maskBox.bottom)};
  if (meet.empty() || imageBox.empty()) return std::nullopt;
  const double dx = image->w / imageBox.width();
  const double dy = image->h / imageBox.height();
  // The overlap is widened to whole pixels. With 2 pixels per unit and the image starting at 0, an
  // overlap from 10.25 to 20 gives columns 20 to 40. The 1e-6 keeps rounding noise, such as
  // 40.0000000001, from adding a column.
  const int x0 = std::clamp(static_cast<int>(std::floor((meet.left - imageBox.left) * dx + 1e-6)), 0, image->w);
  const int x1 = std::clamp(static_cast<int>(std::ceil((meet.right - imageBox.left) * dx - 1e-6)), 0, image->w);
  const int y0 = std::clamp(static_cast<int>(std::floor((meet.top - imageBox.top) * dy + 1e-6)), 0, image->h);
  const int y1 = std::clamp(static_cast<int>(std::ceil((meet.bottom - imageBox.top) * dy - 1e-6)), 0, image->h);
  if (x1 <= x0 || y1 <= y0) return std::nullopt;
  const int w = x1 - x0;
  const int h = y1 - y0;
  if (!ensureSize(out, w, h)) return std::nullopt;

  // Worked back from the whole pixels, so it can reach slightly past the overlap: 10 to 20 in the
  // example above.
  const Bounds covered{imageBox.left + x0 / dx, imageBox.top + y0 / dy, imageBox.left + x1 / dx,
                       imageBox.top + y1 / dy};
  sampler.prepare(plane, maskBox, covered.left, covered.top, dx, dy, w, h);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* src = rgbaRow(image, y0 + y) + 4 * x0;
    std::uint8_t* dst = rgbaRow(out.get(), y);
    for (int x = 0; x < w; ++x, src += 4, dst += 4) {
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
      dst[3] = static_cast<std::uint8_t>((src[3] * sampler.at(x, y) + 127) / 255);
    }
  }
  return covered;
}

void applyMask(SDL_Surface* premultiplied, const Bounds& box, const MaskPlane* plane, const Bounds& maskBox,
               MaskSampler& sampler) {
  const int w = premultiplied->w;
  const int h = premultiplied->h;
  if (plane) sampler.prepare(*plane, maskBox, box.left, box.top, w / box.width(), h / box.height(), w, h);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* px = rgbaRow(premultiplied, y);
    for (int x = 0; x < w; ++x, px += 4) {
      const unsigned a = px[3];
      // Skipping these avoids a division by zero below; their colour is filled in by the bleed at
      // the end.
      if (a == 0) continue;
      if (a < 255) {
        // Divides by the alpha the pixel had before masking, so this must use the old value: 64 at
        // alpha 128 becomes 128. Rounding can leave colour above alpha, hence the cap at 255.
        for (int c = 0; c < 3; ++c) px[c] = static_cast<std::uint8_t>(std::min(255u, (px[c] * 255u + a / 2) / a));
      }
      if (plane) px[3] = static_cast<std::uint8_t>((a * sampler.at(x, y) + 127) / 255);
    }
  }
  bleedIntoTransparent(premultiplied);
}

}  // namespace engine
