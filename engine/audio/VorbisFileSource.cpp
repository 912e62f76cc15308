#include "engine/audio/VorbisFileSource.h"

#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>

#include "engine/files/FileIO.h"

namespace engine {

// Stays where it is made: libvorbisfile keeps pointers into it.
struct VorbisFileSource::File {
  UniqueFd fd;
  OggVorbis_File vorbis{};
  bool opened = false;  // a failed open leaves nothing to clear
  ~File() {
    if (opened) ov_clear(&vorbis);
  }
};

namespace {

// libvorbisfile reads the descriptor openRegularFile checked; the File
// closes it, so there is no close callback.
std::size_t readFd(void* into, std::size_t size, std::size_t count, void* source) {
  const int fd = static_cast<const UniqueFd*>(source)->get();
  ssize_t got = 0;
  do {
    got = ::read(fd, into, size * count);
  } while (got < 0 && errno == EINTR);
  // A failed read leaves errno set, which is how libvorbisfile tells it from the end.
  if (got < 0 || size == 0) return 0;
  return static_cast<std::size_t>(got) / size;
}

int seekFd(void* source, ogg_int64_t offset, int whence) {
  const off_t at = ::lseek(static_cast<const UniqueFd*>(source)->get(), static_cast<off_t>(offset), whence);
  return at < 0 ? -1 : 0;
}

long tellFd(void* source) {
  return static_cast<long>(::lseek(static_cast<const UniqueFd*>(source)->get(), 0, SEEK_CUR));
}

constexpr ov_callbacks kFdCallbacks{readFd, seekFd, nullptr, tellFd};

}  // namespace

std::unique_ptr<VorbisFileSource> VorbisFileSource::open(const std::filesystem::path& file, int plays) {
  std::optional<OpenedFile> regular = openRegularFile(file);
  if (!regular) return nullptr;
  auto opened = std::make_unique<File>();
  opened->fd = std::move(regular->fd);
  if (ov_open_callbacks(&opened->fd, &opened->vorbis, nullptr, 0, kFdCallbacks) != 0) return nullptr;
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
