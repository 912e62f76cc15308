#pragma once
// Where a display object stands on the screen: its own bounds through its
// world transform, as the axis-aligned box they cover.
#include <algorithm>

#include "engine/display/DisplayObject.h"
#include "engine/display/Geometry.h"

namespace testsupport {

inline engine::Bounds worldBox(const engine::DisplayObject& object) {
  const auto local = object.localBounds();
  const auto m = object.worldTransform();
  const auto a = m.apply({local.left, local.top});
  const auto b = m.apply({local.right, local.bottom});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace testsupport
