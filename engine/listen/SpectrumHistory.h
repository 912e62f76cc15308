#pragma once
// The last few hops' long-window spectra, for what already rang before a
// note started: the loudest of the frames that ended just before it, each
// bin widened by a few cents so that a ringing string's drift and vibrato
// stay inside it.
#include <deque>
#include <span>
#include <vector>

namespace engine::listen {

class SpectrumHistory {
 public:
  explicit SpectrumHistory(std::size_t hopsKept) : kept_(hopsKept) {}

  void push(long endSample, std::span<const float> magnitudes);
  // What sounded over the windows ending at or before `sample` (the last
  // `frames` of them); empty before any frame.
  [[nodiscard]] std::vector<float> before(long sample, std::size_t frames) const;

 private:
  struct Frame {
    long endSample;
    std::vector<float> magnitudes;
  };
  std::size_t kept_;
  std::deque<Frame> frames_;
};

}  // namespace engine::listen
