#pragma once
#include <string>

#include "app/AppState.h"
#include "engine/widgets/WindowOptions.h"

namespace nimbrel {

// A window as every window of the app is made: centred, in the settings'
// theme at `GUIScale`, with a margin of 20 and a shadow, draggable both ways
// and gliding, without a close button unless the caller adds one.
inline engine::WindowSpec appWindow(const AppState& state, const std::string& name, const std::string& caption,
                                    double width, double height) {
  engine::WindowSpec window;
  window.name = name;
  window.theme = state.settings.Theme;
  window.caption = caption;
  window.width = width;
  window.height = height;
  window.margin = 20;
  window.scale = state.GUIScale;
  window.shadow = true;
  window.closeButton = false;
  window.drag = engine::DragAxes::Both;
  return window;
}

}  // namespace nimbrel
