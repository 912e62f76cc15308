/*
 * Measures and draws a single line of text from the label's options. Height is worked out in
 * unscaled units, which Control::build scales later, while the drawing itself uses the scaled font
 * size and cuts the caption to the scaled width.
 */
#include "engine/widgets/Label.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/widgets/TextFit.h"

namespace engine {

Label::Label(LabelSpec options)
    : Control(options.name, WidgetKind::Label, options.window), options_(std::move(options)) {}

double Label::fontSize(const Theme& theme) const {
  return options_.fontSize > 0 ? options_.fontSize : theme.fontSizes.text;
}

double Label::widthIn(double innerWidth) const { return setWidthOrRest(options_.width, options_.x, innerWidth); }

double Label::heightFor(double, std::optional<double>, const ControlLayout& layout) const {
  return layout.engine.display().metrics()->lineHeight(layout.theme.fonts.label, fontSize(layout.theme));
}

void Label::buildContent(Group& root, const ControlLayout& layout, Size size) {
  const auto& display = layout.engine.display();
  const std::string& font = layout.theme.fonts.label;
  const double points = fontSize(layout.theme) * layout.scale;
  auto text =
      display.newText(&root, fitText(*display.metrics(), font, points, options_.caption, size.width), font, points);
  text->color = layout.theme.colours.text;
  text->align = options_.align;
  text->anchorY = 0.5;
  text->y = size.height / 2;
  // The anchor and x move together so that the text grows away from the aligned edge: for a width
  // of 120, Centre places it at 60, and Right puts its right edge at 120.
  switch (options_.align) {
    case TextAlign::Left: text->anchorX = 0; break;
    case TextAlign::Centre: text->x = size.width / 2; break;
    case TextAlign::Right:
      text->anchorX = 1;
      text->x = size.width;
      break;
  }
}

}  // namespace engine
