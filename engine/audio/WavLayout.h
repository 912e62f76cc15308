#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace engine {

// Where a WAV file's 16-bit integer samples lie, as its chunks give them.
struct WavLayout {
  int rate = 0;
  int channels = 0;              // 1 or 2
  std::uint64_t dataOffset = 0;  // of the first frame in the file
  std::uint64_t frames = 0;      // whole frames that lie within the file
  [[nodiscard]] std::uint64_t frameBytes() const { return 2u * static_cast<std::uint64_t>(channels); }
};

// Reads the chunks of the WAV file open at `fd`, `size` bytes long, looking
// for a 16-bit PCM format (plain or extensible), mono or stereo, at 22050,
// 44100 or 48000 Hz, and the samples that follow it. A header's sizes are
// not trusted: the RIFF size is ignored, a samples chunk that runs past the
// end of the file is cut to what the file holds, a last partial frame is
// dropped, odd chunk sizes are padded, and the walk visits a bounded number
// of chunks reading a few bytes of each. What is wrong, when the file is not
// one to hear, is said in words a person can act on.
std::variant<WavLayout, std::string> readWavLayout(int fd, std::uint64_t size);

}  // namespace engine
