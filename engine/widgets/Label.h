/*
 * Declares a label whose only state of its own is its options; the Control base asks it for a
 * position and size, then has it make the text.
 */
#pragma once
#include "engine/widgets/Control.h"

namespace engine {

// One line of text, aligned within its width.
class Label : public Control {
 public:
  explicit Label(LabelSpec options);

  std::string caption() const override { return options_.caption; }
  // Changes only the stored text; the display follows at the next build.
  void setCaption(std::string caption) { options_.caption = std::move(caption); }

  ControlPosition position() const override { return {options_.x, options_.y}; }
  double widthIn(double innerWidth) const override;
  double heightFor(double width, std::optional<double> freeHeight, const ControlLayout& layout) const override;

 protected:
  void buildContent(Group& root, const ControlLayout& layout, Size size) override;

 private:
  // In units before scaling; a size of 0 or less in the options falls back to the theme's.
  double fontSize(const Theme& theme) const;
  LabelSpec options_;
};

}  // namespace engine
