#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/audio/FrameSource.h"

namespace engine {

struct WavFile;

// A 16-bit WAV file, mono or stereo (mixed to mono as the mean of its
// sides), at 22050, 44100 or 48000 Hz, heard as mono frames at the mixer's
// rate. The file is read and converted a block at a time as frames are
// asked for, so what is held stays a few blocks whatever its length.
class MicrophoneWav {
 public:
  using Opened = std::variant<std::unique_ptr<MicrophoneWav>, std::string>;

  // The file, or why it is refused, beginning with its name. What is not a
  // regular file (a FIFO, a device, a folder) is refused without blocking.
  static Opened open(const std::filesystem::path& file);

  ~MicrophoneWav();
  MicrophoneWav(const MicrophoneWav&) = delete;
  MicrophoneWav& operator=(const MicrophoneWav&) = delete;

  // The next `frames` frames into `out`; fewer only at the end of the file.
  std::size_t read(float* out, std::size_t frames);
  // Passes over the next `frames` frames without reading them.
  void skip(std::uint64_t frames);

 private:
  explicit MicrophoneWav(std::shared_ptr<const WavFile> file);
  // Reads on from the file's frame nearest to the mixer's frame `position_`.
  void startAtPosition();

  std::shared_ptr<const WavFile> file_;
  std::unique_ptr<FrameSource> source_;  // mono at the mixer's rate, or stereo from the converter
  std::vector<float> stereo_;
  std::uint64_t position_ = 0;  // frames given or skipped
};

}  // namespace engine
