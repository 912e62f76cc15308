#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/FrameSource.h"

namespace engine {

// A whole file decoded, at its own rate and channels.
struct Sound {
  int rate = 0;
  int channels = 0;
  std::vector<float> samples;  // interleaved
  [[nodiscard]] std::size_t frames() const;
};

// Reads an Ogg Vorbis or a WAV file (any rate, mono or stereo) whole.
// nullopt when it is neither, is broken, or holds no sound at all.
std::optional<Sound> decodeSound(const std::filesystem::path& file);

// Plays a decoded sound `plays` times, or without end for 0, at its own
// rate (FormatConverter brings it to the mixer's): a loop joins the end to
// the start before any resampling, so it has no seam.
class SoundSource : public FrameSource {
 public:
  SoundSource(std::shared_ptr<const Sound> sound, int plays);

  [[nodiscard]] int rate() const override;
  [[nodiscard]] int channels() const override;
  std::size_t read(float* out, std::size_t frames) override;

 private:
  std::shared_ptr<const Sound> sound_;
  std::size_t position_ = 0;
  int playsLeft_;
};

}  // namespace engine
