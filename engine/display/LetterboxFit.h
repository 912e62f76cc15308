#pragma once
// Where a canvas lands in a window of another shape: scaled alike on both
// axes to fit, centred, with bars on the long side.
#include <optional>

#include "engine/display/Geometry.h"

namespace engine {

struct LetterboxFit {
  double scale = 0;  // window pixels per canvas unit, on both axes
  double offsetX = 0;
  double offsetY = 0;
  double canvasWidth = 0;
  double canvasHeight = 0;

  // The canvas's box in window pixels; the rest of the window is bars.
  Bounds canvasBox() const { return {offsetX, offsetY, offsetX + canvasWidth * scale, offsetY + canvasHeight * scale}; }
  // From canvas units to window pixels.
  Affine toWindow() const { return {scale, 0, 0, scale, offsetX, offsetY}; }
  // The canvas point under a window point, which may lie off the canvas.
  Point toCanvas(Point window) const;
  // The canvas point under a window point; nothing on the bars.
  std::optional<Point> canvasPointAt(Point window) const;
};

// The offsets are whole pixels, so the bars have sharp edges. A window or
// canvas with no area gives a scale of 0, and no point maps onto the canvas.
LetterboxFit fitCanvas(double windowWidth, double windowHeight, double canvasWidth, double canvasHeight);

}  // namespace engine
