#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/CacheKeys.h"
#include "engine/render/SdlHandles.h"

namespace engine {

// Textures of image files (relative to the resource directory) scaled to the
// pixel size they are drawn at, one per file and size. A file that fails to
// load is remembered, so it is not tried again every frame. Entries unused
// for a few seconds of frames are dropped by sweep().
class ImageTextures {
 public:
  struct Entry {
    TexturePtr texture;  // null: the file did not load
    int width = 0;
    int height = 0;
    bool opaque = false;  // every pixel has alpha 255
    std::uint64_t lastUsed = 0;
  };

  ImageTextures(SDL_Renderer* renderer, std::filesystem::path resourceDir)
      : renderer_(renderer), resourceDir_(std::move(resourceDir)) {}

  const Entry& get(std::string_view file, int pixelWidth, int pixelHeight, std::uint64_t frame);
  void sweep(std::uint64_t frame);
  std::size_t size() const { return entries_.size(); }

 private:
  SDL_Renderer* renderer_;
  std::filesystem::path resourceDir_;
  std::unordered_map<SizedFile, Entry, SizedFileHash, SizedFileEqual> entries_;
};

}  // namespace engine
