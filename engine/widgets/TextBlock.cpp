#include "engine/widgets/TextBlock.h"

#include <algorithm>

#include "engine/runtime/Engine.h"

namespace engine {

TextBlock::TextBlock(TextSpec spec) : Control(spec.name, WidgetKind::Text, spec.window), spec_(std::move(spec)) {}

double TextBlock::fontSize(const Theme& theme) const {
  return spec_.fontSize > 0 ? spec_.fontSize : theme.fontSizes.text;
}

double TextBlock::widthIn(double innerWidth) const {
  if (spec_.width > 0) return spec_.width;
  return std::max(0.0, innerWidth * std::clamp(spec_.widthPercent, 0.0, 100.0) / 100.0);
}

double TextBlock::heightFor(double width, std::optional<double>, const ControlLayout& layout) const {
  // Measured at the scale it is shown at: wrapping does not scale exactly.
  const double scale = layout.scale > 0 ? layout.scale : 1;
  Text measure(layout.engine.display().metrics(), spec_.text, layout.theme.fonts.text, fontSize(layout.theme) * scale);
  measure.setBlock(std::max(width * scale, 1.0), 0);
  return measure.contentSize().height / scale;
}

void TextBlock::buildContent(Group& root, const ControlLayout& layout, Size size) {
  auto text = layout.engine.display().newTextBlock(&root, spec_.text, layout.theme.fonts.text,
                                                   fontSize(layout.theme) * layout.scale, size.width, 0);
  text->color = layout.theme.colours.text;
  text->align = spec_.align;
  text->anchorX = 0;
  text->anchorY = 0;
}

}  // namespace engine
