#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/files/FileIO.h"

namespace engine {

// Writes what the mixer renders into a 16-bit stereo WAV file at the mix
// rate. The header's lengths are brought up to date after every block, so
// the file is whole at any moment, also when the program ends abruptly.
class WavRecording : public MixListener {
 public:
  // nullptr when the file cannot be written, or is no regular file (a
  // FIFO, a device), which it refuses without blocking or writing to it.
  static std::unique_ptr<WavRecording> create(const std::filesystem::path& file);
  ~WavRecording() override;

  void heard(const float* frames, std::size_t count) override;

 private:
  explicit WavRecording(FilePtr file);
  void writeHeader();

  FilePtr file_;
  std::uint32_t dataBytes_ = 0;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace engine
