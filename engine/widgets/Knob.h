#pragma once
#include <memory>

#include "engine/display/DisplayFactory.h"
#include "engine/widgets/Theme.h"

namespace engine {

// The round white knob of switches and sliders, with a soft shadow below,
// centred on the group's origin.
std::shared_ptr<Group> newKnob(const DisplayFactory& display, Group* parent, const Theme& theme, double diameter,
                               double scale);

}  // namespace engine
