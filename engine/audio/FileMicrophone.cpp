/*
 * Serves capture from a file by counting frames of the engine's clock: start sets next_, each take
 * covers the frames from there to now, and fileStart_ ties the file's first frame to that count.
 */
#include "engine/audio/FileMicrophone.h"

#include <algorithm>

#include "engine/audio/MicrophoneWav.h"
#include "engine/audio/MixFormat.h"

namespace engine {

namespace {

// Negative times count as frame 0. Working from the absolute time on each call keeps the rounding
// down from adding up.
std::int64_t frameAt(Micros now) { return std::max<Micros>(now, 0) * kMixRate / 1'000'000; }

}  // namespace

FileMicrophone::FileMicrophone() = default;

FileMicrophone::~FileMicrophone() = default;

void FileMicrophone::play(std::unique_ptr<MicrophoneWav> file, Micros now) {
  file_ = std::move(file);
  fileStart_.reset();
  fileNext_ = 0;
  if (capturing_) fileStart_ = frameAt(now);
}

void FileMicrophone::clear() {
  file_.reset();
  fileStart_.reset();
}

bool FileMicrophone::start(Micros now) {
  capturing_ = true;
  next_ = frameAt(now);
  if (!fileStart_ && file_) fileStart_ = next_;
  return true;
}

void FileMicrophone::stop() { capturing_ = false; }

std::optional<double> FileMicrophone::take(Micros now, std::vector<float>& out) {
  const std::int64_t end = frameAt(now);
  if (!capturing_ || end <= next_) return std::nullopt;
  const double startMs = static_cast<double>(next_) * 1000.0 / kMixRate;
  const std::size_t first = out.size();
  out.resize(first + static_cast<std::size_t>(end - next_), 0.0f);
  if (file_ && fileStart_) {
    // The frames of the file that fall in [next_, end), after those that
    // went by while capture was stopped.
    const std::int64_t from = std::max(next_, *fileStart_);
    if (from < end) {
      const std::int64_t at = from - *fileStart_;
      // Example: a file starting at frame 100 was read up to frame 200, then capture restarted at
      // 500. Here at is 400 and fileNext_ is 100, so 300 frames are skipped.
      if (at > fileNext_) file_->skip(static_cast<std::uint64_t>(at - fileNext_));
      const auto wanted = static_cast<std::size_t>(end - from);
      const std::size_t got = file_->read(out.data() + first + static_cast<std::size_t>(from - next_), wanted);
      fileNext_ = at + static_cast<std::int64_t>(got);
      if (got < wanted) file_.reset();  // its end: silence from here on
    }
  }
  next_ = end;
  return startMs;
}

}  // namespace engine
