#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/display/Geometry.h"

namespace engine {

// How much of a masked object shows through each pixel of a mask image: the
// pixel's luminance times its alpha, 0 to 255.
class MaskPlane {
 public:
  // `rgba` is in kRgbaFormat.
  explicit MaskPlane(const SDL_Surface* rgba);

  int width() const { return width_; }
  int height() const { return height_; }
  std::uint8_t at(int x, int y) const { return values_[static_cast<std::size_t>(y) * width_ + x]; }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> values_;
};

// Samples a mask plane laid over a box (in some object's coordinates) on a
// grid of pixels: bilinear inside the plane, 0 outside it.
class MaskSampler {
 public:
  // The grid's pixel (i, j) has its centre at
  // (gridLeft + (i + 0.5) / pixelsPerUnitX, gridTop + (j + 0.5) / pixelsPerUnitY).
  void prepare(const MaskPlane& plane, const Bounds& maskBox, double gridLeft, double gridTop, double pixelsPerUnitX,
               double pixelsPerUnitY, int columns, int rows);
  // Coverage from 0 to 255 of the grid pixel.
  unsigned at(int column, int row) const;

 private:
  struct Tap {
    int low = 0;
    int high = 0;
    unsigned weight = 0;  // of `high`, out of 256
    bool inside = false;
  };
  static void prepareAxis(std::vector<Tap>& taps, int count, double gridStart, double pixelsPerUnit, double maskStart,
                          double maskLength, int planeSize);

  const MaskPlane* plane_ = nullptr;
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
};

}  // namespace engine
