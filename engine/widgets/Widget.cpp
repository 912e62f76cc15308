/*
 * Turns a widget into JSON: the shared fields first, then whatever describeState() adds for its
 * kind.
 */
#include "engine/widgets/Widget.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

namespace {
// Rounds to thousandths, so 12.34567 becomes 12.346; -0.0002 rounds to negative zero, which the
// last line turns into plain 0.
double tidy(double v) {
  const double r = std::round(v * 1000.0) / 1000.0;
  return r == 0 ? 0 : r;
}
}  // namespace

const char* widgetKindName(WidgetKind kind) {
  switch (kind) {
    case WidgetKind::Window: return "window";
    case WidgetKind::List: return "list";
    case WidgetKind::Switch: return "switch";
    case WidgetKind::Slider: return "slider";
    case WidgetKind::Label: return "label";
    case WidgetKind::Text: return "text";
    case WidgetKind::Button: return "button";
  }
  return "unknown";
}

nlohmann::json Widget::describe() const {
  nlohmann::json out;
  out["name"] = name_;
  out["kind"] = widgetKindName(kind_);
  out["caption"] = caption();
  // Without a screen box the numbers come from a default Bounds, so the keys are present either
  // way.
  const Bounds box = screenBox().value_or(Bounds{});
  out["x"] = tidy((box.left + box.right) / 2);
  out["y"] = tidy((box.top + box.bottom) / 2);
  out["width"] = tidy(box.width());
  out["height"] = tidy(box.height());
  describeState(out);
  return out;
}

void Widget::describeState(nlohmann::json&) const {}

}  // namespace engine
