/*
 * Looks up a texture by file and size, and on a miss loads, scales and uploads it within the same
 * call. The returned reference is good until sweep() drops the entry, so it must not be kept
 * across a sweep.
 */
#include "engine/render/ImageTextures.h"

#include "engine/render/ImageScaling.h"
#include "engine/render/RgbaSurface.h"
#include "engine/render/TextureUpload.h"

namespace engine {

const ImageTextures::Entry& ImageTextures::get(std::string_view file, int pixelWidth, int pixelHeight,
                                               std::uint64_t frame) {
  auto it = entries_.find(SizedFileView{file, pixelWidth, pixelHeight});
  if (it == entries_.end()) {
    Entry entry;
    if (!file.empty()) {
      if (SurfacePtr pixels = loadScaledRgba(resourceDir_ / file, pixelWidth, pixelHeight)) {
        entry.opaque = isOpaque(pixels.get());
        entry.texture = textureFrom(renderer_, pixels.get());
        // The size is taken from the surface because scaling clamps it: a request 0 pixels wide
        // yields 1.
        entry.width = pixels->w;
        entry.height = pixels->h;
      }
    }
    it = entries_.emplace(SizedFile{std::string(file), pixelWidth, pixelHeight}, std::move(entry)).first;
  }
  it->second.lastUsed = frame;
  return it->second;
}

void ImageTextures::sweep(std::uint64_t frame) {
  std::erase_if(entries_, [frame](const auto& item) { return unusedFor(item.second.lastUsed, frame); });
}

}  // namespace engine
