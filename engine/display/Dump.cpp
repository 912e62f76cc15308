/*
 * Writes a display tree as JSON by recursion, parent first and children in drawing order. The
 * position is the centre in world coordinates, with every ancestor applied, while size, rotation,
 * scale and alpha are the object's own values. Numbers are rounded to three decimals on the way
 * out.
 */
#include "engine/display/Dump.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/display/Group.h"
#include "engine/display/ScrollView.h"
#include "engine/display/Shapes.h"

namespace engine {

namespace {
// Rounds away float noise so that dumps compare as written (688, not 687.9999999).
double tidy(double v) {
  const double r = std::round(v * 1000.0) / 1000.0;
  // Rounding -0.0001 gives negative zero, which equals 0 and is replaced by plain 0, so no "-0.0"
  // gets into a dump.
  return r == 0 ? 0 : r;
}
}  // namespace

nlohmann::json dumpObject(const DisplayObject& object) {
  nlohmann::json j;
  j["kind"] = kindName(object.kind());
  j["name"] = object.name().empty() ? nlohmann::json(nullptr) : nlohmann::json(object.name());
  // For a plain group this is the centre of the box around its children, not its reference point.
  const Point centre = object.worldCentre();
  const Size size = object.contentSize();
  j["x"] = tidy(centre.x);
  j["y"] = tidy(centre.y);
  j["width"] = tidy(size.width);
  j["height"] = tidy(size.height);
  j["rotation"] = tidy(object.rotation);
  j["xScale"] = tidy(object.xScale);
  j["yScale"] = tidy(object.yScale);
  j["alpha"] = tidy(object.alpha);
  j["visible"] = object.visible;
  if (object.mask) {
    j["maskX"] = tidy(object.mask->x);
    j["maskY"] = tidy(object.mask->y);
    j["mask"] = object.mask->file;
  }
  // Having no default case lets a compiler that checks enum switches point here when a kind is
  // added.
  switch (object.kind()) {
    case DisplayKind::Image: j["file"] = static_cast<const Image&>(object).file(); break;
    case DisplayKind::Text: {
      const auto& text = static_cast<const Text&>(object);
      j["text"] = text.text();
      j["font"] = text.font();
      j["size"] = tidy(text.fontSize());
      break;
    }
    case DisplayKind::FrameStrip: {
      const auto& strip = static_cast<const FrameStrip&>(object);
      j["file"] = strip.sheet().file;
      j["frame"] = strip.frame();
      break;
    }
    case DisplayKind::ScrollView: j["scrollY"] = tidy(static_cast<const ScrollView&>(object).scrollY()); break;
    case DisplayKind::Group:
    case DisplayKind::Rectangle: break;
  }
  // Tests the class rather than the kind, because a scroll view is also a group and its children
  // must be listed too.
  if (const auto* group = dynamic_cast<const Group*>(&object)) {
    nlohmann::json children = nlohmann::json::array();
    for (std::size_t i = 0; i < group->size(); ++i) children.push_back(dumpObject(*group->at(i)));
    j["children"] = std::move(children);
  }
  return j;
}

}  // namespace engine
