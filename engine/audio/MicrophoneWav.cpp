/*
 * Reads 16-bit WAV data from disk on demand and gives it out as mono frames at the mixer's rate.
 * open checks the file and its layout, then builds a source at position 0; a file already at the
 * mixer's rate is read directly, another goes through the converter. read draws from that source
 * and counts the frames in position_, while skip moves position_ and builds a new source there.
 * The sources share one open descriptor, which stays open as long as one of them or the reader
 * holds it.
 */
#include "engine/audio/MicrophoneWav.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "engine/audio/FormatConverter.h"
#include "engine/audio/MixFormat.h"
#include "engine/audio/WavLayout.h"
#include "engine/files/FileIO.h"

namespace engine {

// Shared and const: a source reads at explicit offsets with pread, so replacing one after a skip
// needs neither a reopen nor a seek.
struct WavFile {
  UniqueFd fd;
  WavLayout layout;
};

namespace {

constexpr std::size_t kBlockFrames = 4096;

// Up to `length` bytes at `offset`; fewer at the end of the file or when it
// cannot be read.
std::size_t readSome(int fd, std::uint64_t offset, unsigned char* out, std::size_t length) {
  std::size_t done = 0;
  while (done < length) {
    const ssize_t got = ::pread(fd, out + done, length - done, static_cast<off_t>(offset + done));
    // A signal interrupted the read before it gave anything, so it is tried again rather than
    // taken for the end.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

// The file's frames as mono at its own rate, from one of them on, read a
// block at a time.
class WavMonoSource : public FrameSource {
 public:
  WavMonoSource(std::shared_ptr<const WavFile> file, std::uint64_t from)
      : file_(std::move(file)), next_(std::min(from, file_->layout.frames)) {}

  [[nodiscard]] int rate() const override { return file_->layout.rate; }
  [[nodiscard]] int channels() const override { return 1; }

  std::size_t read(float* out, std::size_t frames) override {
    const WavLayout& layout = file_->layout;
    const std::uint64_t width = layout.frameBytes();
    std::size_t done = 0;
    while (done < frames && next_ < layout.frames) {
      const auto count =
          static_cast<std::size_t>(std::min<std::uint64_t>({frames - done, kBlockFrames, layout.frames - next_}));
      bytes_.resize(count * width);
      // The division drops a frame cut in half: 4098 bytes of 4-byte stereo frames count as 1024.
      // next_ moves by whole frames, so the odd bytes are read again next time.
      const std::size_t got =
          readSome(file_->fd.get(), layout.dataOffset + next_ * width, bytes_.data(), bytes_.size()) / width;
      if (got == 0) {
        next_ = layout.frames;  // the file was cut short since it was opened, or fails: it ends here
        break;
      }
      for (std::size_t f = 0; f < got; ++f) {
        float sum = 0;
        for (std::uint64_t c = 0; c < width; c += 2) {
          const unsigned char* at = bytes_.data() + f * width + c;
          // Samples are little-endian and signed: bytes 0x00 0x80 make 0x8000, which is -32768 and
          // becomes -1.0.
          const auto sample = static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | at[1] << 8));
          sum += static_cast<float>(sample) / 32768.0f;
        }
        out[done + f] = sum / static_cast<float>(layout.channels);
      }
      done += got;
      next_ += got;
    }
    return done;
  }

 private:
  std::shared_ptr<const WavFile> file_;
  std::uint64_t next_;
  std::vector<unsigned char> bytes_;
};

std::string cannotOpen(const std::filesystem::path& file) {
  if (fileKindAt(file) == FileKind::Other) {
    return "cannot open the file: it is no regular file but a folder, a FIFO or a device";
  }
  return "cannot open the file";
}

}  // namespace

MicrophoneWav::Opened MicrophoneWav::open(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::optional<OpenedFile> opened = openRegularFile(file);
  if (!opened) return name + ": " + cannotOpen(file);
  auto layout = readWavLayout(opened->fd.get(), opened->size);
  if (const auto* reason = std::get_if<std::string>(&layout)) return name + ": " + *reason;
  auto wav = std::unique_ptr<MicrophoneWav>(
      new MicrophoneWav(std::make_shared<const WavFile>(WavFile{std::move(opened->fd), std::get<WavLayout>(layout)})));
  // The constructor cannot return a reason, so a converter that refused the rate shows here as an
  // empty source.
  if (!wav->source_) return name + ": its rate cannot be converted";
  return wav;
}

MicrophoneWav::MicrophoneWav(std::shared_ptr<const WavFile> file) : file_(std::move(file)) { startAtPosition(); }

MicrophoneWav::~MicrophoneWav() = default;

void MicrophoneWav::startAtPosition() {
  const int rate = file_->layout.rate;
  if (rate == kMixRate) {
    source_ = std::make_unique<WavMonoSource>(file_, position_);
    return;
  }
  // The file's frame at the same time, without overflowing for any position.
  const auto perSecond = static_cast<std::uint64_t>(kMixRate);
  // Whole seconds and the rest are scaled apart to keep the products small. At 22050 Hz, position
  // 66150 is 1 second and 22050 frames over, giving 22050 + 22050 * 22050 / 44100 = 33075.
  const std::uint64_t seconds = position_ / perSecond;
  // With at least one frame a second, more seconds than frames is already past the end, and
  // stopping there keeps the multiplication below from overflowing.
  const std::uint64_t from = seconds > file_->layout.frames
                                 ? file_->layout.frames
                                 : seconds * static_cast<std::uint64_t>(rate) +
                                       position_ % perSecond * static_cast<std::uint64_t>(rate) / perSecond;
  source_ = FormatConverter::wrap(std::make_unique<WavMonoSource>(file_, from));
}

std::size_t MicrophoneWav::read(float* out, std::size_t frames) {
  if (!source_) return 0;
  std::size_t done = 0;
  if (source_->channels() == 1) {
    done = source_->read(out, frames);
  } else {
    while (done < frames) {
      const std::size_t count = std::min(frames - done, kBlockFrames);
      stereo_.resize(count * kMixChannels);
      const std::size_t got = source_->read(stereo_.data(), count);
      // The converter was fed mono, so the left side alone is kept from each stereo pair.
      for (std::size_t f = 0; f < got; ++f) out[done + f] = stereo_[f * kMixChannels];
      done += got;
      // A short read means the source has ended; asking again would give nothing more.
      if (got < count) break;
    }
  }
  position_ += done;
  return done;
}

void MicrophoneWav::skip(std::uint64_t frames) {
  if (frames == 0) return;
  // Held at the largest value instead of wrapping round to the start; the new source then begins
  // at the file's end and gives no frames.
  position_ = frames > std::numeric_limits<std::uint64_t>::max() - position_ ? std::numeric_limits<std::uint64_t>::max()
                                                                             : position_ + frames;
  startAtPosition();
}

}  // namespace engine
