/*
 * Declares a text control that keeps its spec and derives width, height and content from it on
 * request.
 */
#pragma once
#include "engine/widgets/Control.h"

namespace engine {

// Text wrapped to a width, as high as its lines.
class TextBlock : public Control {
 public:
  explicit TextBlock(TextSpec options);

  std::string caption() const override { return options_.text; }
  // Changes only the stored text; WidgetToolkit::setCaption() calls Window::refresh() afterwards
  // for the shown one.
  void setCaption(std::string text) { options_.text = std::move(text); }

  ControlPosition position() const override { return {options_.x, options_.y}; }
  double widthIn(double innerWidth) const override;
  double heightFor(double width, std::optional<double> freeHeight, const ControlLayout& layout) const override;

 protected:
  void buildContent(Group& root, const ControlLayout& layout, Size size) override;

 private:
  double fontSize(const Theme& theme) const;
  TextSpec options_;
};

}  // namespace engine
