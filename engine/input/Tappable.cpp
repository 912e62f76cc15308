/*
 * Turns an object's raw touches into press and release callbacks, testing each position in the
 * object's own space.
 */
#include "engine/input/Tappable.h"

#include <memory>

namespace engine {

bool hitsObject(const DisplayObject& object, Point contentPoint) {
  const Affine world = object.worldTransform();
  // A collapsed transform, such as a zero scale, has no local point to test, so nothing hits.
  if (!world.invertible()) return false;
  return object.containsLocal(world.inverted().apply(contentPoint));
}

void makeTappable(DisplayObject& object, TapCallbacks callbacks) {
  // Shared, because copying the handler, as TouchDispatcher does before a call, must not split the
  // pressed state.
  auto pressed = std::make_shared<bool>(false);
  // The handler must not own the object it sits on.
  std::weak_ptr<DisplayObject> self = object.weak_from_this();
  object.onTouch = [self, pressed, callbacks = std::move(callbacks)](const TouchEvent& e) {
    auto me = self.lock();
    if (!me) return false;
    const bool inside = hitsObject(*me, e.position);
    auto setPressed = [&](bool on) {
      if (*pressed == on) return;
      *pressed = on;
      if (callbacks.onPressedChange) callbacks.onPressedChange(on);
    };
    switch (e.phase) {
      case TouchPhase::Began: setPressed(true); return true;
      case TouchPhase::Moved: setPressed(inside); return true;
      case TouchPhase::Ended:
        // Cleared before onRelease runs, so the release callback already finds the object
        // unpressed.
        setPressed(false);
        if (inside && callbacks.onRelease) callbacks.onRelease();
        return true;
      case TouchPhase::Cancelled: setPressed(false); return true;
    }
    return true;
  };
}

}  // namespace engine
