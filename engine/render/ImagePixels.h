#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/CacheKeys.h"
#include "engine/render/MaskPlane.h"
#include "engine/text/Surface.h"

namespace engine {

// Image files held on the CPU for composing masks: the pixels of masked
// images and the coverage of mask images, at the size they are drawn. Entries unused for a while go; a
// file that fails to load is remembered while it is being asked for.
class ImagePixels {
 public:
  explicit ImagePixels(std::filesystem::path resourceDir) : resourceDir_(std::move(resourceDir)) {}

  // kRgbaFormat pixels scaled to the size drawn, with colour bled into
  // transparent edges; null when missing.
  const SDL_Surface* image(std::string_view file, int pixelWidth, int pixelHeight, std::uint64_t frame);
  // The coverage of a mask image scaled to the size it is laid over.
  const MaskPlane* mask(std::string_view file, int pixelWidth, int pixelHeight, std::uint64_t frame);
  void sweep(std::uint64_t frame);

 private:
  struct ImageEntry {
    SurfacePtr pixels;
    std::uint64_t lastUsed = 0;
  };
  struct MaskEntry {
    std::optional<MaskPlane> plane;
    std::uint64_t lastUsed = 0;
  };

  std::filesystem::path resourceDir_;
  std::unordered_map<SizedFile, ImageEntry, SizedFileHash, SizedFileEqual> images_;
  std::unordered_map<SizedFile, MaskEntry, SizedFileHash, SizedFileEqual> masks_;
};

}  // namespace engine
