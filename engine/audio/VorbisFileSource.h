#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/audio/FrameSource.h"

namespace engine {

// Decodes an Ogg Vorbis file a block at a time with libvorbisfile, at the
// file's own rate and channels. It plays the file `plays` times, or without
// end for 0; a repeat seeks back to the first sample and carries on in the
// same read, so a loop has no gap.
class VorbisFileSource : public FrameSource {
 public:
  // nullptr when the file cannot be opened as Ogg Vorbis.
  static std::unique_ptr<VorbisFileSource> open(const std::filesystem::path& file, int plays);

  ~VorbisFileSource() override;

  [[nodiscard]] int rate() const override { return rate_; }
  [[nodiscard]] int channels() const override { return channels_; }
  std::size_t read(float* out, std::size_t frames) override;
  // One pass of the file, in frames and in seconds, as the stream's last
  // granule position gives it: known without decoding. 0 when the file
  // does not tell.
  [[nodiscard]] std::int64_t frames() const;
  [[nodiscard]] double seconds() const;

 private:
  struct File;

  VorbisFileSource(std::unique_ptr<File> file, int rate, int channels, int plays);

  std::unique_ptr<File> file_;
  int rate_;
  int channels_;
  int playsLeft_;  // 0: without end
  bool ended_ = false;
  bool decodedSinceSeek_ = true;
};

}  // namespace engine
