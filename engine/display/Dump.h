#pragma once
#include <nlohmann/json_fwd.hpp>

#include "engine/display/DisplayObject.h"

namespace engine {

// Describes an object and its descendants as JSON: kind, name (or null),
// file, text, centre x and y in content coordinates, width, height, rotation,
// xScale, yScale, alpha, visible, maskX and maskY where masked, frame for
// frame strips, children for groups, in drawing order.
nlohmann::json dumpObject(const DisplayObject& object);

}  // namespace engine
