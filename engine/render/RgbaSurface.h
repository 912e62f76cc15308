#pragma once
// Surfaces in one byte order (R, G, B, A in memory) for pixel work on the CPU.
#include <cstdint>
#include <filesystem>

#include "engine/text/Surface.h"

namespace engine {

inline constexpr Uint32 kRgbaFormat = SDL_PIXELFORMAT_RGBA32;

SurfacePtr makeRgbaSurface(int width, int height);
// Null (and a log line) when the file is missing or unreadable.
SurfacePtr loadRgbaSurface(const std::filesystem::path& file);
SurfacePtr toRgba(SDL_Surface* surface);
// Every pixel has alpha 255.
bool isOpaque(const SDL_Surface* rgba);

inline std::uint8_t* rgbaRow(SDL_Surface* surface, int y) {
  return static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
}
inline const std::uint8_t* rgbaRow(const SDL_Surface* surface, int y) {
  return static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
}

}  // namespace engine
