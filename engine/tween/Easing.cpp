/*
 * Clamps progress to 0..1 and bends it along the chosen curve.
 */
#include "engine/tween/Easing.h"

#include <algorithm>

namespace engine {

double ease(Easing easing, double t) {
  t = std::clamp(t, 0.0, 1.0);
  switch (easing) {
    case Easing::Linear: return t;
    case Easing::InQuad: return t * t;
    case Easing::OutQuad: return t * (2 - t);
    // The halves meet at 0.5; t = 0.75 gives -1 + 2.5 * 0.75 = 0.875.
    case Easing::InOutQuad: return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Easing::OutCubic: {
      const double u = t - 1;
      return u * u * u + 1;
    }
  }
  return t;
}

}  // namespace engine
