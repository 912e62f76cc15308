#include "engine/video/Mp4Duration.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/files/FileIO.h"

namespace engine {

namespace {

// Boxes visited over the whole walk: far more than any real file has before
// its movie header, and few enough that a file of nothing but tiny boxes
// costs little.
constexpr int kMostBoxes = 4096;

// Where the boxes come from: reads all `length` bytes at `offset`, or fails.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t size() const = 0;
  virtual bool read(std::uint64_t offset, unsigned char* out, std::size_t length) = 0;
};

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  bool read(std::uint64_t offset, unsigned char* out, std::size_t length) override {
    if (offset > bytes_.size() || length > bytes_.size() - offset) return false;
    std::memcpy(out, bytes_.data() + offset, length);
    return true;
  }

 private:
  std::string_view bytes_;
};

class FileSource : public ByteSource {
 public:
  explicit FileSource(const OpenedFile& file) : file_(file) {}
  std::uint64_t size() const override { return file_.size; }
  bool read(std::uint64_t offset, unsigned char* out, std::size_t length) override {
    if (offset > file_.size || length > file_.size - offset) return false;
    return readExactlyAt(file_.fd.get(), offset, out, length);
  }

 private:
  const OpenedFile& file_;
};

std::uint64_t bigEndian(const unsigned char* bytes, int count) {
  std::uint64_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
  return value;
}

// What a box holds: from just past its header to its end.
struct BoxContent {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
};

// The first box of this type among the boxes that fill [begin, end).
// Nothing when there is none, a box's size does not fit where it lies, or the
// walk has visited its share of boxes.
std::optional<BoxContent> findBox(ByteSource& source, std::uint64_t begin, std::uint64_t end, const char (&type)[5],
                                  int& boxesLeft) {
  std::uint64_t at = begin;
  while (end - at >= 8) {
    if (boxesLeft-- <= 0) return std::nullopt;
    unsigned char header[16];
    if (!source.read(at, header, 8)) return std::nullopt;
    std::uint64_t size = bigEndian(header, 4);
    std::uint64_t headerSize = 8;
    if (size == 1) {  // a 64-bit size follows the type
      if (end - at < 16 || !source.read(at + 8, header + 8, 8)) return std::nullopt;
      size = bigEndian(header + 8, 8);
      headerSize = 16;
    } else if (size == 0) {  // the box runs to the end
      size = end - at;
    }
    if (size < headerSize || size > end - at) return std::nullopt;
    if (std::memcmp(header + 4, type, 4) == 0) return BoxContent{at + headerSize, at + size};
    at += size;
  }
  return std::nullopt;
}

std::optional<double> durationIn(ByteSource& source) {
  int boxesLeft = kMostBoxes;
  const auto movie = findBox(source, 0, source.size(), "moov", boxesLeft);
  if (!movie) return std::nullopt;
  const auto header = findBox(source, movie->begin, movie->end, "mvhd", boxesLeft);
  if (!header) return std::nullopt;
  // Version and flags, then creation and modification times, the timescale
  // and the duration: 32-bit times and duration in version 0, 64-bit in 1.
  unsigned char fields[32];
  const std::uint64_t length = header->end - header->begin;
  if (length < 4 || !source.read(header->begin, fields, 4)) return std::nullopt;
  const int version = fields[0];
  if (version > 1) return std::nullopt;
  const std::size_t needed = version == 0 ? 20 : 32;
  if (length < needed || !source.read(header->begin, fields, needed)) return std::nullopt;
  const std::uint64_t timescale = version == 0 ? bigEndian(fields + 12, 4) : bigEndian(fields + 20, 4);
  const std::uint64_t duration = version == 0 ? bigEndian(fields + 16, 4) : bigEndian(fields + 24, 8);
  const std::uint64_t unknown =
      version == 0 ? std::numeric_limits<std::uint32_t>::max() : std::numeric_limits<std::uint64_t>::max();
  if (timescale == 0 || duration == unknown) return std::nullopt;
  return static_cast<double>(duration) / static_cast<double>(timescale);
}

}  // namespace

std::optional<double> mp4DurationOf(const std::filesystem::path& file) {
  const std::optional<OpenedFile> opened = openRegularFile(file);
  if (!opened) return std::nullopt;
  FileSource source(*opened);
  return durationIn(source);
}

std::optional<double> mp4DurationOfBytes(std::string_view bytes) {
  MemorySource source(bytes);
  return durationIn(source);
}

}  // namespace engine
