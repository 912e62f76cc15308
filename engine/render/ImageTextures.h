#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/CacheKeys.h"
#include "engine/render/SdlHandles.h"

namespace engine {

// Textures of image files, by file relative to the resource directory. A file
// that fails to load is remembered, so it is not tried again every frame.
class ImageTextures {
 public:
  struct Entry {
    TexturePtr texture;  // null: the file did not load
    int width = 0;
    int height = 0;
  };

  ImageTextures(SDL_Renderer* renderer, std::filesystem::path resourceDir)
      : renderer_(renderer), resourceDir_(std::move(resourceDir)) {}

  const Entry& get(std::string_view file);

 private:
  SDL_Renderer* renderer_;
  std::filesystem::path resourceDir_;
  std::unordered_map<std::string, Entry, StringHash, std::equal_to<>> entries_;
};

}  // namespace engine
