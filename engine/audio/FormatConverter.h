#pragma once

#include <cstddef>
#include <memory>

#include "engine/audio/FrameSource.h"

struct _SDL_AudioStream;

namespace engine {

// Turns another source's float frames into the mixer's format, resampling
// and spreading mono over both sides with SDL's audio stream. A source
// already in the mixer's format passes through untouched.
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
  _SDL_AudioStream* stream_;
  bool sourceEnded_ = false;
};

}  // namespace engine
