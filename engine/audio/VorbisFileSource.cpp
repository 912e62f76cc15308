#include "engine/audio/VorbisFileSource.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>

namespace engine {

// Stays where it is made: libvorbisfile keeps pointers into it.
struct VorbisFileSource::File {
  OggVorbis_File vorbis{};
  bool opened = false;  // a failed ov_fopen leaves nothing to clear
  ~File() {
    if (opened) ov_clear(&vorbis);
  }
};

std::unique_ptr<VorbisFileSource> VorbisFileSource::open(const std::filesystem::path& file, int plays) {
  auto opened = std::make_unique<File>();
  if (ov_fopen(file.c_str(), &opened->vorbis) != 0) return nullptr;
  opened->opened = true;
  const vorbis_info* info = ov_info(&opened->vorbis, -1);
  if (info == nullptr || info->channels <= 0 || info->rate <= 0) return nullptr;
  return std::unique_ptr<VorbisFileSource>(
      new VorbisFileSource(std::move(opened), static_cast<int>(info->rate), info->channels, std::max(0, plays)));
}

VorbisFileSource::VorbisFileSource(std::unique_ptr<File> file, int rate, int channels, int plays)
    : file_(std::move(file)), rate_(rate), channels_(channels), playsLeft_(plays) {}

VorbisFileSource::~VorbisFileSource() = default;

std::int64_t VorbisFileSource::frames() const {
  const ogg_int64_t total = ov_pcm_total(&file_->vorbis, -1);
  return total > 0 ? static_cast<std::int64_t>(total) : 0;
}

double VorbisFileSource::seconds() const { return static_cast<double>(frames()) / rate_; }

std::size_t VorbisFileSource::read(float* out, std::size_t frames) {
  std::size_t done = 0;
  while (done < frames && !ended_) {
    float** pcm = nullptr;
    int section = 0;
    const long got =
        ov_read_float(&file_->vorbis, &pcm, static_cast<int>(std::min<std::size_t>(frames - done, 4096)), &section);
    if (got == OV_HOLE) continue;
    if (got < 0) {
      ended_ = true;
      break;
    }
    if (got == 0) {
      const bool again = playsLeft_ == 0 || --playsLeft_ > 0;
      // A file that yields no sample in a whole pass would loop for ever.
      if (!again || !decodedSinceSeek_ || ov_pcm_seek(&file_->vorbis, 0) != 0) ended_ = true;
      decodedSinceSeek_ = false;
      continue;
    }
    decodedSinceSeek_ = true;
    // A chained file may change its channel count; keep to the first one's.
    const int fileChannels = ov_info(&file_->vorbis, section)->channels;
    for (long i = 0; i < got; ++i) {
      for (int c = 0; c < channels_; ++c) {
        out[(done + static_cast<std::size_t>(i)) * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(c)] =
            pcm[std::min(c, fileChannels - 1)][i];
      }
    }
    done += static_cast<std::size_t>(got);
  }
  return done;
}

}  // namespace engine
