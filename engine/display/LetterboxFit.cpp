/*
 * Fits a canvas into a window at one scale and maps window points back to it, with bars filling
 * the rest.
 */
#include "engine/display/LetterboxFit.h"

#include <algorithm>
#include <cmath>

namespace engine {

Point LetterboxFit::toCanvas(Point window) const {
  if (scale <= 0) return {-1, -1};
  return {(window.x - offsetX) / scale, (window.y - offsetY) / scale};
}

std::optional<Point> LetterboxFit::canvasPointAt(Point window) const {
  if (scale <= 0) return std::nullopt;
  const Point p = toCanvas(window);
  // The right and bottom edges are excluded, so a canvas 400 wide has x from 0 to just under 400.
  if (p.x < 0 || p.y < 0 || p.x >= canvasWidth || p.y >= canvasHeight) return std::nullopt;
  return p;
}

LetterboxFit fitCanvas(double windowWidth, double windowHeight, double canvasWidth, double canvasHeight) {
  LetterboxFit fit;
  fit.canvasWidth = canvasWidth;
  fit.canvasHeight = canvasHeight;
  if (windowWidth <= 0 || windowHeight <= 0 || canvasWidth <= 0 || canvasHeight <= 0) return fit;
  // A 400 by 300 canvas in a 1000 by 600 window gets min(2.5, 2) = 2 and bars of (1000 - 800) / 2
  // = 100.
  fit.scale = std::min(windowWidth / canvasWidth, windowHeight / canvasHeight);
  fit.offsetX = std::floor((windowWidth - canvasWidth * fit.scale) / 2);
  fit.offsetY = std::floor((windowHeight - canvasHeight * fit.scale) / 2);
  return fit;
}

}  // namespace engine
