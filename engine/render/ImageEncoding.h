#pragma once
// Surfaces encoded as image files in memory, so that the file is written in
// one checked, atomic step (see writeFileAtomic) rather than by the encoder.
#include <SDL.h>

#include <optional>
#include <string>

namespace engine {

std::optional<std::string> encodePng(SDL_Surface* surface);
std::optional<std::string> encodeJpeg(SDL_Surface* surface, int quality);

}  // namespace engine
