#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/display/Geometry.h"
#include "engine/display/Shapes.h"

namespace engine {

enum class DragAxes { None, Horizontal, Vertical, Both };

// A window: a caption bar over a panel that holds controls. Sizes are in
// units before scaling; the window is shown at `scale`, or at the largest
// scale below it at which the whole window fits on the screen.
struct WindowSpec {
  std::string name;
  std::string theme;
  std::string caption;
  TextAlign captionAlign = TextAlign::Centre;  // Left or Centre
  std::optional<Point> position;               // top-left on screen; centred when absent
  double width = 400;
  double height = 0;  // 0: as high as its controls need
  double leastHeight = 0;
  double margin = 20;  // the inner padding controls are placed within
  double scale = 1;
  bool shadow = true;
  bool closeButton = false;
  DragAxes drag = DragAxes::None;
  // The button of this window that Escape and Back press; with none, they
  // close it as its close button would, if it has one, or leave it be.
  std::string backButton;
  // After its close button destroyed it.
  std::function<void()> onClose;
};

}  // namespace engine
