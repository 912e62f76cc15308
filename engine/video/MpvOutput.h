#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The GPU context through which mpv draws on the window system that the
// app's window lives on, named as SDL names its video drivers ("x11",
// "wayland"); nothing when mpv has no screen there (a dummy or offscreen
// driver), so that no video can be shown.
//
// It is named rather than left to mpv's own probe: that probe also tries
// contexts that leak a pipe each time they fail (GLX with no display, DRM
// with no card), which cost two descriptors for every video that could not
// show its picture.
std::optional<std::string> mpvGpuContextFor(std::string_view windowSystem);

}  // namespace engine
