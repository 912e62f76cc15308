/*
 * Loads image files at the size asked for and caches them in two maps, one of surfaces and one of
 * mask planes. A lookup that misses loads at once and stores the result, even a failed one, then
 * stamps the entry with the caller's frame number. sweep() evicts by that stamp, which frees what
 * earlier calls returned for those entries.
 */
#include "engine/render/ImagePixels.h"

#include "engine/render/ImageScaling.h"

namespace engine {

const SDL_Surface* ImagePixels::image(std::string_view file, int pixelWidth, int pixelHeight, std::uint64_t frame) {
  auto it = images_.find(SizedFileView{file, pixelWidth, pixelHeight});
  if (it == images_.end()) {
    ImageEntry entry;
    if (!file.empty()) entry.pixels = loadScaledRgba(resourceDir_ / file, pixelWidth, pixelHeight);
    it = images_.emplace(SizedFile{std::string(file), pixelWidth, pixelHeight}, std::move(entry)).first;
  }
  it->second.lastUsed = frame;
  return it->second.pixels.get();
}

const MaskPlane* ImagePixels::mask(std::string_view file, int pixelWidth, int pixelHeight, std::uint64_t frame) {
  auto it = masks_.find(SizedFileView{file, pixelWidth, pixelHeight});
  if (it == masks_.end()) {
    MaskEntry entry;
    if (!file.empty()) {
      // The surface is needed just long enough to compute the plane, and is freed when this block
      // ends.
      if (SurfacePtr pixels = loadScaledRgba(resourceDir_ / file, pixelWidth, pixelHeight)) {
        entry.plane.emplace(pixels.get());
      }
    }
    it = masks_.emplace(SizedFile{std::string(file), pixelWidth, pixelHeight}, std::move(entry)).first;
  }
  it->second.lastUsed = frame;
  return it->second.plane ? &*it->second.plane : nullptr;
}

void ImagePixels::sweep(std::uint64_t frame) {
  std::erase_if(images_, [frame](const auto& item) { return unusedFor(item.second.lastUsed, frame); });
  std::erase_if(masks_, [frame](const auto& item) { return unusedFor(item.second.lastUsed, frame); });
}

}  // namespace engine
