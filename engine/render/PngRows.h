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
  // damaged, interlaced, or with transparency (whose colour must be bled
  // across whole neighbourhoods).
  static std::unique_ptr<PngRows> openOpaque(const std::filesystem::path& file);
  ~PngRows();
  PngRows(const PngRows&) = delete;
  PngRows& operator=(const PngRows&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // The next `count` rows, as R, G, B, A bytes (A 255), `pitch` bytes apart.
  // False when the file turns out damaged.
  bool read(std::uint8_t* rows, int count, int pitch);

 private:
  struct Decoder;
  explicit PngRows(std::unique_ptr<Decoder> decoder, int width, int height);

  std::unique_ptr<Decoder> decoder_;
  int width_;
  int height_;
};

}  // namespace engine
