/*
 * Decodes a PNG through libpng a few rows at a time, turning palette, grey, keyed and 16-bit
 * pictures into 8-bit RGBA on the way. Opening checks the signature, reads the header and fixes
 * the transforms, so the decoder is handed over standing at the first row. Each read goes on from
 * where the last one stopped, so rows come once, top to bottom.
 */
#include "engine/render/PngRows.h"

#include <png.h>

#include <csetjmp>

#include "engine/files/FileIO.h"

namespace engine {

// Owns the stream and libpng's structs, so every early return from `open` frees them. The
// destructor's body runs before the members go, so libpng is torn down before the file closes.
struct PngRows::Decoder {
  FilePtr file;
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~Decoder() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

namespace {

constexpr int kSignatureBytes = 8;

// Reads the header and sets the transforms to 8-bit RGBA; false when the file
// is not one this reader takes. libpng reports errors by longjmp, so nothing
// here owns a resource.
bool readHeader(png_structp png, png_infop info, std::FILE* file) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  // `open` has already taken these 8 bytes from the stream; without this call libpng would look
  // for them again and fail.
  png_set_sig_bytes(png, kSignatureBytes);
  png_read_info(png, info);
  if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) return false;
  const int type = png_get_color_type(png, info);
  const bool keyed = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (keyed) png_set_tRNS_to_alpha(png);
  if ((type & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  if (png_get_bit_depth(png, info) < 8) png_set_expand(png);
  png_set_strip_16(png);
  if ((type & PNG_COLOR_MASK_ALPHA) == 0 && !keyed) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  // Accepts only four bytes per pixel after the transforms: a row 100 pixels wide must take 400
  // bytes.
  return png_get_rowbytes(png, info) == 4 * png_get_image_width(png, info);
}

bool readRows(png_structp png, std::uint8_t* rows, int count, int pitch) {
  // Armed anew on each call, because the jump target set in readHeader died when that function
  // returned.
  if (setjmp(png_jmpbuf(png))) return false;
  for (int y = 0; y < count; ++y) png_read_row(png, rows + static_cast<std::ptrdiff_t>(y) * pitch, nullptr);
  return true;
}

}  // namespace

PngRows::PngRows(std::unique_ptr<Decoder> decoder, int width, int height, bool alpha)
    : decoder_(std::move(decoder)), width_(width), height_(height), alpha_(alpha) {}

PngRows::~PngRows() = default;

std::unique_ptr<PngRows> PngRows::open(const std::filesystem::path& file) {
  auto d = std::make_unique<Decoder>();
  d->file = openRegularFileStream(file);
  if (!d->file) return nullptr;
  png_byte signature[kSignatureBytes];
  if (std::fread(signature, 1, kSignatureBytes, d->file.get()) != kSignatureBytes ||
      png_sig_cmp(signature, 0, kSignatureBytes) != 0) {
    return nullptr;
  }
  // Damaged files are reported by the loader that reads them next; libpng says nothing.
  d->png = png_create_read_struct(
      PNG_LIBPNG_VER_STRING, nullptr, [](png_structp png, png_const_charp) { png_longjmp(png, 1); },
      [](png_structp, png_const_charp) {});
  if (!d->png) return nullptr;
  d->info = png_create_info_struct(d->png);
  if (!d->info || !readHeader(d->png, d->info, d->file.get())) return nullptr;
  const auto width = static_cast<int>(png_get_image_width(d->png, d->info));
  const auto height = static_cast<int>(png_get_image_height(d->png, d->info));
  if (width <= 0 || height <= 0) return nullptr;
  // The filler byte is not counted as alpha, so a plain RGB file gives false.
  const bool alpha = (png_get_color_type(d->png, d->info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                     png_get_valid(d->png, d->info, PNG_INFO_tRNS) != 0;
  return std::unique_ptr<PngRows>(new PngRows(std::move(d), width, height, alpha));
}

bool PngRows::read(std::uint8_t* rows, int count, int pitch) { return readRows(decoder_->png, rows, count, pitch); }

}  // namespace engine
