/*
 * Builds the knob from circles, each a square with a corner radius of half its side, stacked in
 * one group.
 */
#include "engine/widgets/Knob.h"

#include <algorithm>

namespace engine {

std::shared_ptr<Group> newKnob(const DisplayFactory& display, Group* parent, const Theme& theme, double diameter,
                               double scale) {
  auto knob = display.newGroup(parent);
  // The larger shadow goes in first: for diameter 20 and scale 1 the sides are 22 and 21, both
  // shifted down by 1, with the disc added last over them.
  for (int i = 2; i >= 1; --i) {
    const double size = diameter + i * scale;
    auto shadow = display.newRect(knob.get(), size, size);
    shadow->cornerRadius = size / 2;
    shadow->fill = {0, 0, 0, 22};
    shadow->y = scale;
  }
  auto disc = display.newRect(knob.get(), diameter, diameter);
  disc->cornerRadius = diameter / 2;
  disc->fill = theme.colours.switchKnob;
  disc->stroke = theme.colours.switchKnobStroke;
  disc->strokeWidth = std::max(1.0, 0.75 * scale);
  return knob;
}

}  // namespace engine
