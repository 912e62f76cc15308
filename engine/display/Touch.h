#pragma once
#include <functional>

#include "engine/display/Geometry.h"
#include "engine/time/Time.h"

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct TouchEvent {
  TouchPhase phase = TouchPhase::Began;
  Point position;  // content coordinates
  Point start;     // where the touch began
  int id = 0;
  Micros time = 0;
};

// Returns true when the object takes the touch; the touch then stays with it
// until it ends. False lets the event pass to the object below.
using TouchHandler = std::function<bool(const TouchEvent&)>;

}  // namespace engine
