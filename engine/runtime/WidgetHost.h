#pragma once
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/Geometry.h"

namespace engine {

// What the engine and its script driver need from a widget toolkit: the
// widgets by name, with their state for dumps, and a way to reach list rows.
class WidgetHost {
 public:
  virtual ~WidgetHost() = default;
  // Every widget on screen: name, kind, caption, state or value, x, y, width, height.
  virtual nlohmann::json describeWidgets() const = 0;
  // Centre of the visible widget of this name, in content coordinates.
  virtual std::optional<Point> centreOf(const std::string& name) const = 0;
  // Brings the row with this caption of a visible list into view and gives
  // the point to tap; nothing when no visible list has such a row.
  virtual std::optional<Point> revealRow(const std::string& caption) = 0;
};

}  // namespace engine
