// Frames drawn by updating only what changed, with SDL's software renderer.
#include "PartialRedrawCases.h"

namespace engine::rendertest {
namespace {

// Backgrounds drawn at their file's size and scaled.
INSTANTIATE_TEST_SUITE_P(Software, PartialRedraw, ::testing::Values(Case{512, "software"}, Case{1024, "software"}),
                         [](const auto& info) {
                           return std::string(info.param.backWidth == 1024 ? "AtItsSize" : "Scaled");
                         });

}  // namespace
}  // namespace engine::rendertest
