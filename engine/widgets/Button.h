#pragma once
#include "engine/widgets/Control.h"

namespace engine {

// A rounded button with an optional icon at the left of its caption. The
// release callback fires only when the touch ends on the button.
class Button : public Control {
 public:
  explicit Button(ButtonSpec options);

  std::string caption() const override { return options_.caption; }
  void setCaption(std::string caption) { options_.caption = std::move(caption); }
  bool isPressed() const { return pressed_; }
  const std::function<void()>& onRelease() const { return options_.onRelease; }

  Placement placement() const override { return options_.placement; }
  ControlPosition position() const override { return {options_.x, options_.y}; }
  double widthIn(double innerWidth) const override;
  double heightFor(double width, std::optional<double> freeHeight, const ControlLayout& layout) const override;

 protected:
  void buildContent(Group& root, const ControlLayout& layout, Size size) override;

 private:
  ButtonSpec options_;
  bool pressed_ = false;
};

}  // namespace engine
