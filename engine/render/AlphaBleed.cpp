#include "engine/render/AlphaBleed.h"

#include "engine/render/RgbaSurface.h"

namespace engine {

void bleedIntoTransparent(SDL_Surface* rgba) {
  const int w = rgba->w;
  const int h = rgba->h;
  // Only transparent pixels are written and only visible ones are read, so
  // one pass in place sees the original colours.
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = rgbaRow(rgba, y);
    for (int x = 0; x < w; ++x) {
      std::uint8_t* px = row + 4 * x;
      if (px[3] != 0) continue;
      unsigned sum[3] = {0, 0, 0};
      unsigned count = 0;
      for (int ny = y - 1; ny <= y + 1; ++ny) {
        if (ny < 0 || ny >= h) continue;
        const std::uint8_t* nrow = rgbaRow(rgba, ny);
        for (int nx = x - 1; nx <= x + 1; ++nx) {
          if (nx < 0 || nx >= w) continue;
          const std::uint8_t* n = nrow + 4 * nx;
          if (n[3] == 0) continue;
          sum[0] += n[0];
          sum[1] += n[1];
          sum[2] += n[2];
          ++count;
        }
      }
      if (count == 0) continue;
      for (int c = 0; c < 3; ++c) px[c] = static_cast<std::uint8_t>(sum[c] / count);
    }
  }
}

}  // namespace engine
