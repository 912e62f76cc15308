#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/audio/FrameSource.h"

struct _SDL_AudioStream;

namespace engine {

// Turns another source's float frames into the mixer's format, resampling
// and spreading mono over both sides with SDL's audio stream. A source
// already in the mixer's format passes through untouched.
//
// SDL 2.26's stream keeps the resampler's last frames back even when it is
// flushed, and a put whose length is not a whole number of the two rates'
// common periods shifts the phase of what follows. So the input goes in
// blocks of whole periods, and at the end a stretch of silence pushes the
// last frames out, cut to the length the input asks for.
class FormatConverter : public FrameSource {
 public:
  // nullptr when SDL cannot convert from the source's format.
  static std::unique_ptr<FrameSource> wrap(std::unique_ptr<FrameSource> source);

  ~FormatConverter() override;

  [[nodiscard]] int rate() const override;
  [[nodiscard]] int channels() const override;
  std::size_t read(float* out, std::size_t frames) override;

 private:
  FormatConverter(std::unique_ptr<FrameSource> source, _SDL_AudioStream* stream);

  std::unique_ptr<FrameSource> source_;
  // Puts the next block of the source, or the silence after its end.
  void feed();

  _SDL_AudioStream* stream_;
  std::size_t block_;  // input frames a put, a whole number of periods
  std::vector<float> input_;
  std::size_t framesIn_ = 0;
  std::size_t framesOut_ = 0;
  bool sourceEnded_ = false;
};

}  // namespace engine
