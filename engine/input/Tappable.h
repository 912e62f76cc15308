#pragma once
#include <functional>

#include "engine/display/DisplayObject.h"

namespace engine {

struct TapCallbacks {
  std::function<void()> onRelease;            // the touch ended on the object
  std::function<void(bool)> onPressedChange;  // true while the touch is on the object
};

// Makes `object` take touches and report a release only when the touch ends
// on it (a touch that slides off and ends elsewhere is no tap).
void makeTappable(DisplayObject& object, TapCallbacks callbacks);

// Whether a content-space point lies on the object, through all its parents' transforms.
bool hitsObject(const DisplayObject& object, Point contentPoint);

}  // namespace engine
