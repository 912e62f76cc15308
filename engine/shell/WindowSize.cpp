#include "engine/shell/WindowSize.h"

#include <algorithm>

namespace engine {

namespace {

constexpr int kLargestWidth = 1024;
constexpr int kSmallestWidth = 64;  // the smallest --window takes

}  // namespace

WindowSize defaultWindowSize(int usableWidth, int usableHeight, int titleBarHeight) {
  const int height = usableHeight - std::max(0, titleBarHeight);
  // Whole multiples of 4 x 3, so the window is exactly 4:3.
  int units = std::min({usableWidth / 4, height / 3, kLargestWidth / 4});
  units = std::max(units, kSmallestWidth / 4);
  return {units * 4, units * 3};
}

}  // namespace engine
