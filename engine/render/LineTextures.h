#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/display/Geometry.h"
#include "engine/render/SdlHandles.h"
#include "engine/text/FontLibrary.h"

namespace engine {

// Textures of rendered text lines by font, pixel size, colour and text.
// Opacity is left to the caller (alpha mod), so fading text reuses its line.
// Lines unused for a few seconds of frames are dropped by sweep().
class LineTextures {
 public:
  struct Line {
    TexturePtr texture;  // null: nothing to draw
    int width = 0;
    int height = 0;
    std::uint64_t lastUsed = 0;
  };

  LineTextures(SDL_Renderer* renderer, FontLibrary& fonts) : renderer_(renderer), fonts_(fonts) {}

  const Line& get(std::string_view font, int pixelSize, Color color, std::string_view text, std::uint64_t frame);
  void sweep(std::uint64_t frame);
  std::size_t size() const { return lines_.size(); }

 private:
  struct KeyView {
    std::string_view font;
    int pixelSize;
    std::uint32_t rgb;
    std::string_view text;
    bool operator==(const KeyView&) const = default;
  };
  struct Key {
    std::string font;
    int pixelSize;
    std::uint32_t rgb;
    std::string text;
    operator KeyView() const { return {font, pixelSize, rgb, text}; }
  };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(const KeyView& k) const;
    std::size_t operator()(const Key& k) const { return (*this)(KeyView(k)); }
  };
  struct KeyEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return KeyView(a) == KeyView(b);
    }
  };

  SDL_Renderer* renderer_;
  FontLibrary& fonts_;
  std::unordered_map<Key, Line, KeyHash, KeyEqual> lines_;
};

}  // namespace engine
