#pragma once
// A PNG file decoded a few rows at a time, so that a large picture that is
// only wanted smaller never has to be held whole.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace engine {

class PngRows {
 public:
  // Null when the file is not a PNG that can be read in rows: missing,
  // damaged or interlaced.
  static std::unique_ptr<PngRows> open(const std::filesystem::path& file);
  ~PngRows();
  PngRows(const PngRows&) = delete;
  PngRows& operator=(const PngRows&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // Whether any pixel may be less than opaque; when not, every A is 255.
  bool hasAlpha() const { return alpha_; }
  // The next `count` rows, as R, G, B, A bytes, `pitch` bytes apart.
  // False when the file turns out damaged.
  bool read(std::uint8_t* rows, int count, int pitch);

 private:
  struct Decoder;
  PngRows(std::unique_ptr<Decoder> decoder, int width, int height, bool alpha);

  std::unique_ptr<Decoder> decoder_;
  int width_;
  int height_;
  bool alpha_;
};

}  // namespace engine
