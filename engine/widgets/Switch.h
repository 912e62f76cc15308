#pragma once
#include "engine/tween/Tweens.h"
#include "engine/widgets/Control.h"

namespace engine {

// An on/off switch with a caption that follows its state; a tap anywhere on
// it toggles it.
class Switch : public Control {
 public:
  explicit Switch(SwitchSpec options);
  ~Switch() override;

  std::string caption() const override { return state_ ? options_.captionOn : options_.captionOff; }
  bool state() const { return state_; }
  // Sets the state from code: no change callback.
  void setState(bool on);

  ControlPosition position() const override { return {options_.x, options_.y}; }
  double widthIn(double innerWidth) const override;
  double heightFor(double width, std::optional<double> freeHeight, const ControlLayout& layout) const override;

 protected:
  void buildContent(Group& root, const ControlLayout& layout, Size size) override;
  void tearDown() override { knobTween_.cancel(); }
  void describeState(nlohmann::json& out) const override;

 private:
  void toggle();
  void showState(bool animate);

  SwitchSpec options_;
  bool state_;
  std::shared_ptr<Text> text_;
  std::shared_ptr<Rectangle> track_;
  std::shared_ptr<Group> knob_;
  Color onColour_;
  Color offColour_;
  double captionRoom_ = 0;
  double knobOffX_ = 0;
  double knobOnX_ = 0;
  TweenHandle knobTween_;
};

}  // namespace engine
