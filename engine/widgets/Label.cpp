#include "engine/widgets/Label.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/widgets/TextFit.h"

namespace engine {

Label::Label(LabelSpec spec) : Control(spec.name, WidgetKind::Label, spec.window), spec_(std::move(spec)) {}

double Label::fontSize(const Theme& theme) const { return spec_.fontSize > 0 ? spec_.fontSize : theme.fontSizes.text; }

double Label::widthIn(double innerWidth) const {
  return spec_.width > 0 ? spec_.width : std::max(0.0, innerWidth - spec_.x);
}

double Label::heightFor(double, std::optional<double>, const ControlLayout& layout) const {
  return layout.engine.display().metrics()->lineHeight(layout.theme.fonts.label, fontSize(layout.theme));
}

void Label::buildContent(Group& root, const ControlLayout& layout, Size size) {
  const auto& display = layout.engine.display();
  const std::string& font = layout.theme.fonts.label;
  const double points = fontSize(layout.theme) * layout.scale;
  auto text =
      display.newText(&root, fitText(*display.metrics(), font, points, spec_.caption, size.width), font, points);
  text->color = layout.theme.colours.text;
  text->align = spec_.align;
  text->anchorY = 0.5;
  text->y = size.height / 2;
  switch (spec_.align) {
    case TextAlign::Left: text->anchorX = 0; break;
    case TextAlign::Centre: text->x = size.width / 2; break;
    case TextAlign::Right:
      text->anchorX = 1;
      text->x = size.width;
      break;
  }
}

}  // namespace engine
