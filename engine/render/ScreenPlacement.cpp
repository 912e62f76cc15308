/*
 * Turns a transform and a local box into device-pixel geometry: bounds for culling and clipping,
 * whole-pixel rectangles, and the destination, angle and flip for a textured quad. Quads left with
 * no angle go through the same rounding as plain rectangles, so both land on the same pixel grid.
 */
#include "engine/render/ScreenPlacement.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr double kTiny = 1e-9;
constexpr double kAngleSnap = 1e-6;

SDL_RendererFlip flipBoth() { return static_cast<SDL_RendererFlip>(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL); }

}  // namespace

bool isAxisAligned(const Affine& m) { return std::abs(m.b) < kTiny && std::abs(m.c) < kTiny; }

Bounds screenBounds(const Affine& m, const Bounds& local) {
  const Point corners[] = {m.apply({local.left, local.top}), m.apply({local.right, local.top}),
                           m.apply({local.left, local.bottom}), m.apply({local.right, local.bottom})};
  Bounds out{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const Point& p : corners) out = out.united({p.x, p.y, p.x, p.y});
  return out;
}

SDL_Rect pixelRect(const Bounds& screen) {
  const auto left = static_cast<int>(std::lround(screen.left));
  const auto top = static_cast<int>(std::lround(screen.top));
  const auto right = static_cast<int>(std::lround(screen.right));
  const auto bottom = static_cast<int>(std::lround(screen.bottom));
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// The comparisons are strict: a box that only touches the rectangle's edge does not overlap it.
bool overlaps(const Bounds& screen, const SDL_Rect& rect) {
  return screen.right > rect.x && screen.left < rect.x + rect.w && screen.bottom > rect.y &&
         screen.top < rect.y + rect.h;
}

QuadPlacement placeQuad(const Affine& m, const Bounds& local) {
  QuadPlacement out;
  const Point centre = m.apply({(local.left + local.right) / 2, (local.top + local.bottom) / 2});
  const double sx = m.scaleX();
  const double sy = m.scaleY();
  const double w = local.width() * sx;
  const double h = local.height() * std::abs(sy);
  double angle = m.rotationDegrees();
  const double quarter = std::round(angle / 90) * 90;
  // Removes floating-point noise, so that the exact test for angle 0 below can succeed.
  if (std::abs(angle - quarter) < kAngleSnap) angle = quarter;
  out.flip = sy < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
  // A half turn is a flip of both axes, which needs no resampling.
  if (std::abs(std::abs(angle) - 180) < kAngleSnap) {
    angle = 0;
    // A half turn flips both axes; with a vertical flip already set, the two vertical flips cancel
    // and the horizontal one remains.
    out.flip = out.flip == SDL_FLIP_VERTICAL ? SDL_FLIP_HORIZONTAL : flipBoth();
  }
  out.angle = angle;
  if (angle == 0) {
    const SDL_Rect snapped = pixelRect({centre.x - w / 2, centre.y - h / 2, centre.x + w / 2, centre.y + h / 2});
    out.dst = {static_cast<float>(snapped.x), static_cast<float>(snapped.y), static_cast<float>(snapped.w),
               static_cast<float>(snapped.h)};
  } else {
    out.dst = {static_cast<float>(centre.x - w / 2), static_cast<float>(centre.y - h / 2), static_cast<float>(w),
               static_cast<float>(h)};
  }
  return out;
}

}  // namespace engine
