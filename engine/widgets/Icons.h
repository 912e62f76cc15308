#pragma once
#include <memory>

#include "engine/display/DisplayFactory.h"
#include "engine/widgets/Theme.h"

namespace engine {

// The theme's icon `number` as a square of side `size`, centred on (0, 0) in
// `parent`; null when the theme has no icon sheet or no such icon.
std::shared_ptr<FrameStrip> newIcon(const DisplayFactory& display, Group* parent, const Theme& theme, int number,
                                    double size);

}  // namespace engine
