#include "engine/audio/WavLayout.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>

#include "engine/files/FileIO.h"

namespace engine {

namespace {

// Chunks visited before the samples: far more than any real file has, and
// few enough that a file of nothing but empty chunks costs little.
constexpr int kMostChunks = 4096;
constexpr std::uint16_t kPcm = 0x0001;
constexpr std::uint16_t kExtensible = 0xFFFE;
constexpr std::uint64_t kPlainFormatBytes = 16;
constexpr std::uint64_t kExtensibleFormatBytes = 40;
// The sub-format GUID of integer PCM past its first two bytes, which hold the
// format tag.
constexpr std::array<unsigned char, 14> kPcmGuidTail{0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                     0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

const std::string kNotAWav = "not a WAV file we can read: ";

std::uint32_t little(const unsigned char* bytes, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

struct Format {
  std::uint16_t tag = 0;
  int channels = 0;
  std::uint32_t rate = 0;
  std::uint32_t blockAlign = 0;
  int bits = 0;
};

// The format chunk's fields, or why they cannot be read.
std::variant<Format, std::string> readFormat(int fd, std::uint64_t at, std::uint64_t length, std::uint64_t size) {
  unsigned char bytes[kExtensibleFormatBytes];
  if (length < kPlainFormatBytes || size - at < kPlainFormatBytes || !readExactlyAt(fd, at, bytes, kPlainFormatBytes)) {
    return kNotAWav + "its format chunk is cut short";
  }
  Format format{static_cast<std::uint16_t>(little(bytes, 2)), static_cast<int>(little(bytes + 2, 2)),
                little(bytes + 4, 4), little(bytes + 12, 2), static_cast<int>(little(bytes + 14, 2))};
  if (format.tag == kExtensible) {
    if (length < kExtensibleFormatBytes || size - at < kExtensibleFormatBytes ||
        !readExactlyAt(fd, at, bytes, kExtensibleFormatBytes)) {
      return kNotAWav + "its extensible format chunk is cut short";
    }
    const bool knownGuid = std::memcmp(bytes + 26, kPcmGuidTail.data(), kPcmGuidTail.size()) == 0;
    format.tag = knownGuid ? static_cast<std::uint16_t>(little(bytes + 24, 2)) : kExtensible;
  }
  return format;
}

// The reasons of a format that is read but not taken, in the order a person
// would fix them.
std::optional<std::string> refusal(const Format& f) {
  if (f.bits != 16) return std::to_string(f.bits) + "-bit samples; only 16-bit WAV files are taken";
  if (f.tag != kPcm) {
    char tag[8];
    std::snprintf(tag, sizeof tag, "%04x", static_cast<unsigned>(f.tag));
    return kNotAWav + "its samples are coded (format 0x" + tag + "), not plain 16-bit PCM";
  }
  if (f.rate != 22050 && f.rate != 44100 && f.rate != 48000) {
    return std::to_string(f.rate) + " Hz; only 22050, 44100 or 48000 Hz are taken";
  }
  if (f.channels != 1 && f.channels != 2) {
    return std::to_string(f.channels) + " channels; only mono or stereo are taken";
  }
  const unsigned frameBytes = 2u * static_cast<unsigned>(f.channels);
  if (f.blockAlign != frameBytes) {
    return kNotAWav + "its frames are said to take " + std::to_string(f.blockAlign) + " bytes, where 16-bit " +
           (f.channels == 1 ? "mono" : "stereo") + " takes " + std::to_string(frameBytes);
  }
  return std::nullopt;
}

}  // namespace

std::variant<WavLayout, std::string> readWavLayout(int fd, std::uint64_t size) {
  unsigned char header[12];
  if (size < sizeof header || !readExactlyAt(fd, 0, header, sizeof header) || std::memcmp(header, "RIFF", 4) != 0 ||
      std::memcmp(header + 8, "WAVE", 4) != 0) {
    return kNotAWav + "it does not begin with a RIFF WAVE header";
  }
  std::optional<Format> format;
  std::uint64_t at = sizeof header;
  int chunk = 0;
  for (; chunk < kMostChunks && size - at >= 8; ++chunk) {
    unsigned char chunkHeader[8];
    if (!readExactlyAt(fd, at, chunkHeader, sizeof chunkHeader)) break;
    const std::uint64_t length = little(chunkHeader + 4, 4);
    const std::uint64_t body = at + 8;
    if (std::memcmp(chunkHeader, "fmt ", 4) == 0 && !format) {
      auto read = readFormat(fd, body, length, size);
      if (auto* reason = std::get_if<std::string>(&read)) return *reason;
      format = std::get<Format>(read);
      if (auto refused = refusal(*format)) return *refused;
    } else if (std::memcmp(chunkHeader, "data", 4) == 0) {
      if (!format) return kNotAWav + "its samples come before their format";
      WavLayout layout{static_cast<int>(format->rate), format->channels, body, 0};
      // A length past the end (a file cut short, or one written as a stream
      // with the length never filled in) holds what the file has.
      layout.frames = std::min(length, size - body) / layout.frameBytes();
      return layout;
    }
    // Chunks are padded to an even length.
    const std::uint64_t next = body + length + (length & 1);
    if (next > size) break;
    at = next;
  }
  if (chunk == kMostChunks) return kNotAWav + "no samples among its first " + std::to_string(kMostChunks) + " chunks";
  return kNotAWav + (format ? "it holds no samples chunk" : "it holds no format chunk");
}

}  // namespace engine
