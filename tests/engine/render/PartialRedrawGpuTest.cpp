// Frames drawn by updating only what changed, with SDL's OpenGL and OpenGL
// ES 2 renderers on its offscreen driver. Leak checking is off for this
// program: Mesa leaves allocations behind when its driver is unloaded.
#include "PartialRedrawCases.h"

namespace engine::rendertest {
namespace {

// Backgrounds drawn at their file's size and scaled.
INSTANTIATE_TEST_SUITE_P(Gpu, PartialRedraw,
                         ::testing::Values(Case{512, "opengl"}, Case{1024, "opengl"}, Case{512, "opengles2"},
                                           Case{1024, "opengles2"}),
                         [](const auto& info) {
                           return std::string(info.param.renderer) +
                                  (info.param.backWidth == 1024 ? "_AtItsSize" : "_Scaled");
                         });

}  // namespace
}  // namespace engine::rendertest
