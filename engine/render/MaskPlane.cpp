/*
 * Turns a mask image into one coverage byte per pixel and resamples it on another pixel grid. The
 * position and blend weights are worked out once per column and once per row in prepare(), so at()
 * needs just two table entries and four plane values. prepare() must come before at(), and the
 * plane must outlive those calls because the sampler keeps a pointer to it.
 */
#include "engine/render/MaskPlane.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RgbaSurface.h"

namespace engine {

MaskPlane::MaskPlane(const SDL_Surface* rgba)
    : width_(rgba->w), height_(rgba->h), values_(static_cast<std::size_t>(width_) * height_) {
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* row = rgbaRow(rgba, y);
    for (int x = 0; x < width_; ++x) {
      const std::uint8_t* px = row + 4 * x;
      // Rec. 601 luma weights, in 1/1024ths.
      const unsigned luma = (306u * px[0] + 601u * px[1] + 117u * px[2] + 512u) >> 10;
      // Opaque white gives 255. Pure red at alpha 128 has luma 76 and ends up as 38.
      values_[static_cast<std::size_t>(y) * width_ + x] = static_cast<std::uint8_t>((luma * px[3] + 127u) / 255u);
    }
  }
}

void MaskSampler::prepareAxis(std::vector<Tap>& taps, int count, double gridStart, double pixelsPerUnit,
                              double maskStart, double maskLength, int planeSize) {
  taps.resize(static_cast<std::size_t>(count));
  const double planePerUnit = planeSize / maskLength;
  for (int i = 0; i < count; ++i) {
    const double unit = gridStart + (i + 0.5) / pixelsPerUnit;
    // Position in plane pixels. For a 4-pixel plane over 8 units, a grid centre at 4.5 gives 2.25;
    // less the half pixel that is 1.75, so pixels 1 and 2 blend with weight 192 for the second.
    const double u = (unit - maskStart) * planePerUnit;
    Tap& tap = taps[static_cast<std::size_t>(i)];
    tap.inside = u >= 0 && u < planeSize;
    // The other fields may be left over from an earlier grid, which is why at() tests `inside`
    // first.
    if (!tap.inside) continue;
    const double centre = u - 0.5;
    const double low = std::floor(centre);
    // Within half a pixel of the border both taps clamp to the same pixel, so the edge value is
    // extended instead of fading.
    tap.low = std::clamp(static_cast<int>(low), 0, planeSize - 1);
    tap.high = std::clamp(static_cast<int>(low) + 1, 0, planeSize - 1);
    tap.weight = static_cast<unsigned>(std::lround((centre - low) * 256));
  }
}

void MaskSampler::prepare(const MaskPlane& plane, const Bounds& maskBox, double gridLeft, double gridTop,
                          double pixelsPerUnitX, double pixelsPerUnitY, int columns, int rows) {
  plane_ = &plane;
  prepareAxis(columns_, columns, gridLeft, pixelsPerUnitX, maskBox.left, maskBox.width(), plane.width());
  prepareAxis(rows_, rows, gridTop, pixelsPerUnitY, maskBox.top, maskBox.height(), plane.height());
}

unsigned MaskSampler::at(int column, int row) const {
  const Tap& cx = columns_[static_cast<std::size_t>(column)];
  const Tap& cy = rows_[static_cast<std::size_t>(row)];
  if (!cx.inside || !cy.inside) return 0;
  const MaskPlane& p = *plane_;
  const unsigned top = p.at(cx.low, cy.low) * (256 - cx.weight) + p.at(cx.high, cy.low) * cx.weight;
  const unsigned bottom = p.at(cx.low, cy.high) * (256 - cx.weight) + p.at(cx.high, cy.high) * cx.weight;
  // The two weights carry a factor of 256 each, removed by the shift after adding half for
  // rounding. The largest sum, 255 * 65536 plus that half, fits in 32 bits.
  return (top * (256 - cy.weight) + bottom * cy.weight + (1u << 15)) >> 16;
}

}  // namespace engine
