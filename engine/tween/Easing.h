#pragma once

namespace engine {

enum class Easing { Linear, InQuad, OutQuad, InOutQuad, OutCubic };

// Maps progress 0..1 to eased progress 0..1.
double ease(Easing easing, double t);

}  // namespace engine
