/*
 * Turns a button's stored options into a face, an optional icon and a fitted caption, then makes
 * the face tappable. The caption and the pressed state live in the button, not in the display
 * objects, so each build draws from them and a changed caption shows only after the next build.
 */
#include "engine/widgets/Button.h"

#include <algorithm>

#include "engine/input/Tappable.h"
#include "engine/runtime/Engine.h"
#include "engine/widgets/Icons.h"
#include "engine/widgets/TextFit.h"

namespace engine {

// The base class is initialised first, so the name and window are copied out before options is
// moved from.
Button::Button(ButtonSpec options)
    : Control(options.name, WidgetKind::Button, options.window), options_(std::move(options)) {}

double Button::widthIn(double innerWidth) const { return setWidthOrRest(options_.width, options_.x, innerWidth); }

double Button::heightFor(double, std::optional<double>, const ControlLayout& layout) const {
  return layout.theme.sizes.button;
}

void Button::buildContent(Group& root, const ControlLayout& layout, Size size) {
  const auto& display = layout.engine.display();
  const Theme& theme = layout.theme;
  const double s = layout.scale;
  const bool accent = options_.style == ButtonStyle::Accent;
  const Color normal = accent ? theme.colours.accent : theme.colours.buttonFill;
  const Color pressed = accent ? theme.colours.accentPressed : theme.colours.buttonPressed;

  auto face = display.newRect(&root, size.width, size.height);
  face->anchorX = 0;
  face->anchorY = 0;
  // The cap at half the height keeps the corners from overlapping; at the cap the ends are full
  // half circles.
  face->cornerRadius = std::min(theme.radii.button * s, size.height / 2);
  face->fill = pressed_ ? pressed : normal;
  if (!accent) {
    face->stroke = theme.colours.buttonStroke;
    face->strokeWidth = std::max(1.0, s);
  }

  // Icon and caption are centred together; a long caption is cut to fit.
  const double inset = 10 * s;
  // Leaves at least 4 scaled units free above and below: at scale 1, a button 30 high takes an
  // icon of at most 22.
  const double iconSize = std::min(theme.sizes.icon * s, size.height - 8 * s);
  const double iconGap = 6 * s;
  auto icon = options_.icon > 0 ? newIcon(display, &root, theme, options_.icon, iconSize) : nullptr;
  const double iconSpace = icon ? iconSize + iconGap : 0;
  const std::string& font = theme.fonts.button;
  const double points = theme.fontSizes.button * s;
  const std::string shown =
      fitText(*display.metrics(), font, points, options_.caption, std::max(0.0, size.width - 2 * inset - iconSpace));
  auto text = display.newText(&root, shown, font, points);
  text->color = accent ? theme.colours.accentText : theme.colours.buttonText;
  const double total = iconSpace + text->contentSize().width;
  // At scale 1 and width 200, a 20-wide icon and a 74-wide caption make a total of 100, so left is
  // 50, the icon's centre 60 and the caption's start 76. The inset is the floor when the content
  // nearly fills the button.
  const double left = std::max(inset, (size.width - total) / 2);
  if (icon) {
    icon->x = left + iconSize / 2;
    icon->y = size.height / 2;
  }
  text->anchorX = 0;
  text->x = left + iconSpace;
  text->y = size.height / 2;

  // The handler is attached to the face itself, so it holds the face weakly rather than keeping it
  // alive. pressed_ is updated even if the face is gone.
  std::weak_ptr<Rectangle> weakFace = face;
  makeTappable(*face, {options_.onRelease, [this, weakFace, normal, pressed](bool on) {
                         pressed_ = on;
                         if (auto f = weakFace.lock()) f->fill = on ? pressed : normal;
                       }});
}

}  // namespace engine
