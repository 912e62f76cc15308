/*
 * Turns a window system's name into mpv output settings; a name without a GPU context yields an
 * empty list.
 */
#include "engine/video/MpvOutput.h"

namespace engine {

std::optional<std::string> mpvGpuContextFor(std::string_view windowSystem) {
  if (windowSystem == "wayland") return "wayland";
  if (windowSystem == "x11") return "x11egl";
  return std::nullopt;
}

std::vector<MpvOutput> mpvOutputsFor(std::string_view windowSystem) {
  const std::optional<std::string> context = mpvGpuContextFor(windowSystem);
  if (!context) return {};
  // Only wayland and x11 get this far, so wlshm means wayland.
  return {{"gpu", *context, false}, {"gpu", *context, true}, {windowSystem == "x11" ? "x11" : "wlshm", "", true}};
}

}  // namespace engine
