#pragma once

#include <cstddef>

namespace engine {

// Interleaved float frames pulled one block at a time. A voice's chain is a
// row of these: a decoder, then stages that change the frames (the tempo stage
// changes its speed after the converter to the mixer's format).
class FrameSource {
 public:
  FrameSource() = default;
  FrameSource(const FrameSource&) = delete;
  FrameSource& operator=(const FrameSource&) = delete;
  virtual ~FrameSource() = default;

  [[nodiscard]] virtual int rate() const = 0;
  [[nodiscard]] virtual int channels() const = 0;
  // Fills up to `frames` frames; fewer only when the source has ended.
  virtual std::size_t read(float* out, std::size_t frames) = 0;
  // For a stream that knows where its frames lie in its own time: the
  // seconds from the file's start of each frame the last read filled.
  [[nodiscard]] virtual const double* times() const { return nullptr; }
};

}  // namespace engine
