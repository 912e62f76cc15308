#pragma once
#include "engine/widgets/Control.h"

namespace engine {

// A horizontal slider of whole values from minimum to maximum in steps, with
// optional tick marks. Dragging the knob or touching the track sets the
// value; while pressed, a bubble above the knob shows the value's text.
class Slider : public Control {
 public:
  explicit Slider(SliderSpec options);

  std::string caption() const override;
  int value() const { return value_; }
  // Sets the value from code (snapped and clamped): no change callback.
  void setValue(int value);
  bool isBubbleShown() const { return bubble_ && bubble_->visible; }

  ControlPosition position() const override { return {options_.x, options_.y}; }
  double widthIn(double innerWidth) const override;
  double heightFor(double width, std::optional<double> freeHeight, const ControlLayout& layout) const override;

 protected:
  void buildContent(Group& root, const ControlLayout& layout, Size size) override;
  void describeState(nlohmann::json& out) const override;

 private:
  int snap(double value) const;
  double xFor(int value) const;
  int valueAt(double x) const;
  bool handleTouch(const TouchEvent& event);
  void showValue();
  void showBubble(bool on);

  SliderSpec options_;
  int value_;
  bool pressed_ = false;
  double grabOffset_ = 0;
  double trackLeft_ = 0;
  double trackRight_ = 0;
  double knobRadius_ = 0;
  double scale_ = 1;
  std::weak_ptr<Group> root_;
  std::shared_ptr<Rectangle> fill_;
  std::shared_ptr<Group> knob_;
  std::shared_ptr<Group> bubble_;
  std::shared_ptr<Rectangle> bubbleBox_;
  std::shared_ptr<Text> bubbleText_;
};

}  // namespace engine
