#include "engine/video/MpvOutput.h"

namespace engine {

std::optional<std::string> mpvGpuContextFor(std::string_view windowSystem) {
  if (windowSystem == "wayland") return "wayland";
  if (windowSystem == "x11") return "x11egl";
  return std::nullopt;
}

}  // namespace engine
