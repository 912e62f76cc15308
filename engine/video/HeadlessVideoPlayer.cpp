/*
 * Replaces playback with a single timer, which play() sets and close() drops in favour of an
 * immediate one.
 */
#include "engine/video/HeadlessVideoPlayer.h"

#include "engine/video/Mp4Duration.h"

namespace engine {

void HeadlessVideoPlayer::play(const std::filesystem::path& file, std::function<void()> onEnded) {
  close();
  // An unreadable duration counts as 0, so the end still arrives through the scheduler.
  const double seconds = mp4DurationOf(file).value_or(0);
  onEnded_ = std::move(onEnded);
  ending_ = scheduler_.after(seconds * 1000, [this] {
    auto ended = std::exchange(onEnded_, nullptr);
    if (ended) ended();
  });
}

void HeadlessVideoPlayer::close() {
  if (!ending_.get().isPending()) return;
  ending_.reset();
  auto ended = std::exchange(onEnded_, nullptr);
  if (ended) scheduler_.after(0, ended);
}

}  // namespace engine
