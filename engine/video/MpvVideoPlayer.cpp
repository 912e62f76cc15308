#include "engine/video/MpvVideoPlayer.h"

#include "engine/video/MpvOutput.h"

namespace engine {

MpvVideoPlayer::MpvVideoPlayer(Scheduler& scheduler, std::string_view windowSystem)
    : scheduler_(scheduler), gpuContext_(mpvGpuContextFor(windowSystem)) {}

MpvVideoPlayer::~MpvVideoPlayer() {
  poller_.reset();
  mpv_.reset();
}

void MpvVideoPlayer::play(const std::filesystem::path& file, std::function<void()> onEnded) {
  close();
  onEnded_ = std::move(onEnded);
  if (!gpuContext_) {
    endSoon();
    return;
  }
  mpv_ = startMpv({{"vo", "gpu"},
                   {"gpu-context", gpuContext_->c_str()},
                   {"fullscreen", "yes"},
                   {"osc", "yes"},
                   {"input-default-bindings", "yes"},
                   {"input-vo-keyboard", "yes"},
                   {"keep-open", "no"},
                   {"terminal", "no"},
                   {"config", "no"}});
  const std::string path = file.string();
  const char* command[] = {"loadfile", path.c_str(), nullptr};
  if (!mpv_ || mpv_command(mpv_.get(), command) < 0) {
    mpv_.reset();
    endSoon();
    return;
  }
  poller_ = ScopedFrameListener(scheduler_, [this](const FrameEvent&) { poll(); });
}

void MpvVideoPlayer::poll() {
  while (mpv_) {
    const mpv_event* event = mpv_wait_event(mpv_.get(), 0);
    if (event->event_id == MPV_EVENT_NONE) return;
    if (event->event_id == MPV_EVENT_END_FILE || event->event_id == MPV_EVENT_SHUTDOWN) {
      finish();
      return;
    }
  }
}

void MpvVideoPlayer::finish() {
  poller_.reset();
  mpv_.reset();
  endSoon();
}

void MpvVideoPlayer::endSoon() {
  auto ended = std::exchange(onEnded_, nullptr);
  if (ended) scheduler_.after(0, ended);
}

void MpvVideoPlayer::close() {
  if (mpv_) finish();
}

}  // namespace engine
