/*
 * Draws text through the font library on a cache miss, uploads the result and stores it, so a
 * repeat of the same line costs one lookup. A line that gave no pixels is stored too, with a null
 * texture and zero size.
 */
#include "engine/render/LineTextures.h"

#include "engine/render/CacheKeys.h"
#include "engine/render/TextureUpload.h"

namespace engine {

// Stored keys are hashed through this same function, which lets get() search with views and build
// strings on a miss alone.
std::size_t LineTextures::KeyHash::operator()(const KeyView& k) const {
  std::size_t h = std::hash<std::string_view>{}(k.text);
  const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(std::hash<std::string_view>{}(k.font));
  mix(static_cast<std::size_t>(k.pixelSize));
  mix(k.rgb);
  return h;
}

const LineTextures::Line& LineTextures::get(std::string_view font, int pixelSize, Color color, std::string_view text,
                                            std::uint64_t frame) {
  // Alpha is left out of the key: 255, 128, 0 packs to 0xFF8000 whatever the opacity.
  const std::uint32_t rgb = (std::uint32_t{color.r} << 16) | (std::uint32_t{color.g} << 8) | color.b;
  auto it = lines_.find(KeyView{font, pixelSize, rgb, text});
  if (it == lines_.end()) {
    Line line;
    if (SurfacePtr pixels = fonts_.renderLine(font, pixelSize, text, {color.r, color.g, color.b, 255})) {
      line.texture = textureFrom(renderer_, pixels.get());
      line.width = pixels->w;
      line.height = pixels->h;
    }
    it = lines_.emplace(Key{std::string(font), pixelSize, rgb, std::string(text)}, std::move(line)).first;
  }
  it->second.lastUsed = frame;
  return it->second;
}

void LineTextures::sweep(std::uint64_t frame) {
  std::erase_if(lines_, [frame](const auto& item) { return unusedFor(item.second.lastUsed, frame); });
}

}  // namespace engine
