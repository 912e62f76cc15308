#include "engine/render/ImageTextures.h"

#include "engine/render/AlphaBleed.h"
#include "engine/render/RgbaSurface.h"
#include "engine/render/TextureUpload.h"

namespace engine {

const ImageTextures::Entry& ImageTextures::get(std::string_view file) {
  if (auto it = entries_.find(file); it != entries_.end()) return it->second;
  Entry entry;
  if (!file.empty()) {
    if (SurfacePtr pixels = loadRgbaSurface(resourceDir_ / file)) {
      bleedIntoTransparent(pixels.get());
      entry.texture = textureFrom(renderer_, pixels.get());
      entry.width = pixels->w;
      entry.height = pixels->h;
    }
  }
  return entries_.emplace(std::string(file), std::move(entry)).first->second;
}

}  // namespace engine
