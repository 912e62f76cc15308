#pragma once

namespace engine {

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

// The window opened when no size is asked for: the largest 4:3 size whose
// frame fits the screen's usable area, at most the canvas's own size.
WindowSize defaultWindowSize(int usableWidth, int usableHeight, int titleBarHeight);

}  // namespace engine
