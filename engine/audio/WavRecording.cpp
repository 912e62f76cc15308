/*
 * Converts blocks of float frames to 16-bit little-endian PCM and appends them behind a 44-byte
 * header that is rewritten in place. The first writeHeader call, made in create with a data length
 * of 0, reserves those bytes so that samples start after them. Each heard call then appends its
 * block, adds to dataBytes_ and has writeHeader store the new lengths.
 */
#include "engine/audio/WavRecording.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/audio/MixFormat.h"
#include "engine/files/FileIO.h"

namespace engine {

namespace {

constexpr std::uint32_t kHeaderBytes = 44;
constexpr std::uint16_t kBitsPerSample = 16;

void put16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value & 0xff);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xff);
}

}  // namespace

std::unique_ptr<WavRecording> WavRecording::create(const std::filesystem::path& file) {
  FilePtr opened = createRegularFileStream(file);
  if (!opened) return nullptr;
  std::unique_ptr<WavRecording> recording(new WavRecording(std::move(opened)));
  recording->writeHeader();
  return recording;
}

WavRecording::WavRecording(FilePtr file) : file_(std::move(file)) {}

WavRecording::~WavRecording() = default;

void WavRecording::writeHeader() {
  constexpr std::uint16_t kBlockAlign = kMixChannels * kBitsPerSample / 8;
  std::array<std::uint8_t, kHeaderBytes> header{};
  std::copy_n("RIFF", 4, header.begin());
  // The RIFF size leaves out its own 8-byte chunk header: 36 with no samples, 40 after one 4-byte
  // stereo frame.
  put32(&header[4], kHeaderBytes - 8 + dataBytes_);
  std::copy_n("WAVEfmt ", 8, header.begin() + 8);
  put32(&header[16], 16);
  put16(&header[20], 1);  // integer PCM
  put16(&header[22], kMixChannels);
  put32(&header[24], kMixRate);
  put32(&header[28], kMixRate * kBlockAlign);
  put16(&header[32], kBlockAlign);
  put16(&header[34], kBitsPerSample);
  std::copy_n("data", 4, header.begin() + 36);
  put32(&header[40], dataBytes_);
  std::fseek(file_.get(), 0, SEEK_SET);
  std::fwrite(header.data(), 1, header.size(), file_.get());
  // Back to the end, or the next block would overwrite the samples from byte 44 on.
  std::fseek(file_.get(), 0, SEEK_END);
}

void WavRecording::heard(const float* frames, std::size_t count) {
  const std::size_t samples = count * kMixChannels;
  std::vector<std::uint8_t>& bytes = bytes_;
  bytes.resize(samples * 2);
  for (std::size_t i = 0; i < samples; ++i) {
    // Clamping first keeps the product within int16: 1.0 gives 32767, -1.0 gives -32767, and 0.5
    // gives 16383.5, which lround takes to 16384.
    const float level = std::clamp(frames[i], -1.0f, 1.0f) * std::numeric_limits<std::int16_t>::max();
    put16(&bytes[2 * i], static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(level))));
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) == bytes.size()) {
    dataBytes_ += static_cast<std::uint32_t>(bytes.size());
  }
  writeHeader();
  std::fflush(file_.get());
}

}  // namespace engine
