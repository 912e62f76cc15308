/*
 * Shows one icon by laying a frame strip over the theme's whole sheet and choosing its frame;
 * numbers start at 1, so 0 gives null.
 */
#include "engine/widgets/Icons.h"

namespace engine {

std::shared_ptr<FrameStrip> newIcon(const DisplayFactory& display, Group* parent, const Theme& theme, int number,
                                    double size) {
  const auto& sheet = theme.icons.sheet;
  if (!sheet || number < 1 || number > sheet->count()) return nullptr;
  auto icon = display.newFrameStrip(parent, sheet->file, {size, size}, sheet->count(), sheet->columns);
  icon->setFrame(number);
  return icon;
}

}  // namespace engine
