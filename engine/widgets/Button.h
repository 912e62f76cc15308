#pragma once
#include "engine/widgets/Control.h"

namespace engine {

// A rounded button with an optional icon at the left of its caption. The
// release callback fires only when the touch ends on the button.
class Button : public Control {
 public:
  explicit Button(ButtonSpec spec);

  std::string caption() const override { return spec_.caption; }
  void setCaption(std::string caption) { spec_.caption = std::move(caption); }
  bool isPressed() const { return pressed_; }

  Placement placement() const override { return spec_.placement; }
  ControlPosition position() const override { return {spec_.x, spec_.y}; }
  double widthIn(double innerWidth) const override;
  double heightFor(double width, std::optional<double> freeHeight, const ControlLayout& layout) const override;

 protected:
  void buildContent(Group& root, const ControlLayout& layout, Size size) override;

 private:
  ButtonSpec spec_;
  bool pressed_ = false;
};

}  // namespace engine
