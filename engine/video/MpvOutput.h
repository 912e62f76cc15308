#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// One way for mpv to show a picture: its video output, and for `vo=gpu` the
// context and whether a software OpenGL is accepted.
struct MpvOutput {
  std::string vo;
  std::string gpuContext;
  bool software = false;
};

// The outputs to try in turn on that window system: the GPU, the GPU
// through a software OpenGL, then drawing without OpenGL at all (for a
// machine with no usable EGL); none where there is no screen.
std::vector<MpvOutput> mpvOutputsFor(std::string_view windowSystem);

}  // namespace engine
