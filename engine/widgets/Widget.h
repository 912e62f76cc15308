#pragma once
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "engine/display/Geometry.h"

namespace engine {

enum class WidgetKind { Window, List, Switch, Slider, Label, Text, Button };

const char* widgetKindName(WidgetKind kind);

// Anything the toolkit holds under a name: windows and the controls in them.
class Widget {
 public:
  Widget(std::string name, WidgetKind kind) : name_(std::move(name)), kind_(kind) {}
  virtual ~Widget() = default;
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  const std::string& name() const { return name_; }
  WidgetKind kind() const { return kind_; }

  virtual std::string caption() const { return {}; }
  // Its box on screen, in content coordinates; nullopt while it has none.
  virtual std::optional<Bounds> screenBox() const = 0;
  virtual bool isVisible() const = 0;

  // name, kind, caption, x, y (centre), width, height, and state or value.
  nlohmann::json describe() const;

 protected:
  // Adds "state" or "value" for the kinds that have one.
  virtual void describeState(nlohmann::json& out) const;

 private:
  std::string name_;
  WidgetKind kind_;
};

}  // namespace engine
