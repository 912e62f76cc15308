#pragma once
#include <SDL_ttf.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/display/TextMetrics.h"
#include "engine/text/Surface.h"
#include "engine/text/TtfSession.h"

namespace engine {

// The fonts of the shipped tree: measures text for layout and renders lines
// for drawing. A name without a usable file measures by estimate and renders
// nothing. A line holding a character that its face lacks (Comfortaa has no
// sharp or flat signs) is measured and drawn with the system face instead.
class FontLibrary : public TextMetrics {
 public:
  // Wider than any screen shows, and small enough that a line's pixels
  // always fit in memory (SDL_ttf fails on lines past 2 GiB).
  static constexpr int kMaxLinePixels = 16384;

  explicit FontLibrary(std::filesystem::path fontsDir);
  ~FontLibrary() override;
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  Size measureLine(std::string_view font, double size, std::string_view text) const override;
  double lineHeight(std::string_view font, double size) const override;

  // One line in `color`, anti-aliased over transparency, at most
  // kMaxLinePixels wide: a longer line is cut after the characters that fit.
  // Null for empty text or when the font cannot draw.
  SurfacePtr renderLine(std::string_view font, int pixelSize, std::string_view text, Color color) const;

  // The file that the name draws with (it may be missing).
  std::filesystem::path fileFor(std::string_view font) const;

  // Where a line naming each missing font file goes; null writes none.
  void setDebugLog(std::ostream* log) { debugLog_ = log; }

 private:
  struct FontCloser {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
  };
  using FontPtr = std::unique_ptr<TTF_Font, FontCloser>;
  struct FontFile {
    std::filesystem::path path;
    bool reportedMissing = false;
    std::unordered_map<int, FontPtr> sizes;  // null: the file did not open
  };
  struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  std::size_t fileIndex(std::string_view font) const;
  TTF_Font* open(std::size_t file, int pixelSize) const;
  // The face that draws `text`: the named one, or the system face when the
  // named one lacks one of its characters; null when neither opens.
  TTF_Font* faceFor(std::string_view font, int pixelSize, std::string_view text) const;
  const char* terminated(std::string_view text) const;
  // The start of `text` that the face draws at most kMaxLinePixels wide.
  std::string_view withinLineLimit(TTF_Font* face, std::string_view text) const;

  TtfSession session_;
  std::filesystem::path dir_;
  mutable std::vector<FontFile> files_;
  mutable std::unordered_map<std::string, std::size_t, StringHash, std::equal_to<>> byName_;
  mutable std::string scratch_;
  std::ostream* debugLog_ = nullptr;
};

}  // namespace engine
