#pragma once
#include <SDL.h>

namespace engine {

// Gives fully transparent pixels next to visible ones the average colour of
// those neighbours (alpha stays 0), so that filtering at edges blends towards
// the edge colour instead of towards black. `rgba` is in kRgbaFormat.
void bleedIntoTransparent(SDL_Surface* rgba);

}  // namespace engine
