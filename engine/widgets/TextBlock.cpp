/*
 * Sizes and builds a block of wrapped text; heightFor() measures with the same text, font and
 * scaled font size that buildContent() shows, so the height matches the lines.
 */
#include "engine/widgets/TextBlock.h"

#include <algorithm>

#include "engine/runtime/Engine.h"

namespace engine {

TextBlock::TextBlock(TextSpec options)
    : Control(options.name, WidgetKind::Text, options.window), options_(std::move(options)) {}

double TextBlock::fontSize(const Theme& theme) const {
  return options_.fontSize > 0 ? options_.fontSize : theme.fontSizes.text;
}

// A fixed width wins; otherwise 50 percent of an inner width of 300 gives 150, and a negative
// inner width gives 0.
double TextBlock::widthIn(double innerWidth) const {
  if (options_.width > 0) return options_.width;
  return std::max(0.0, innerWidth * std::clamp(options_.widthPercent, 0.0, 100.0) / 100.0);
}

double TextBlock::heightFor(double width, std::optional<double>, const ControlLayout& layout) const {
  // Measured at the scale it is shown at: wrapping does not scale exactly.
  const double scale = layout.scale > 0 ? layout.scale : 1;
  Text measure(layout.engine.display().metrics(), options_.text, layout.theme.fonts.text,
               fontSize(layout.theme) * scale);
  // Width 200 at scale 2 wraps at 400, and the height found is divided by 2 again; the floor of 1
  // covers a zero width.
  measure.setBlock(std::max(width * scale, 1.0), 0);
  return measure.contentSize().height / scale;
}

void TextBlock::buildContent(Group& root, const ControlLayout& layout, Size size) {
  auto text = layout.engine.display().newTextBlock(&root, options_.text, layout.theme.fonts.text,
                                                   fontSize(layout.theme) * layout.scale, size.width, 0);
  text->color = layout.theme.colours.text;
  text->align = options_.align;
  text->anchorX = 0;
  text->anchorY = 0;
}

}  // namespace engine
