#include "engine/web/BrowserVideoPlayer.h"

#include <ostream>
#include <string>

#include "engine/files/FileIO.h"
#include "engine/web/BrowserGlue.h"

namespace engine {

namespace {

// How often the player looks whether the element has ended.
constexpr double kWatchPeriodMs = 100;

// Far more than any of the app's videos; the page holds the whole file.
constexpr std::size_t kMaxVideoBytes = 256u << 20;

}  // namespace

BrowserVideoPlayer::~BrowserVideoPlayer() {
  if (handle_ != 0) engine_web_video_close(handle_);
}

void BrowserVideoPlayer::play(const std::filesystem::path& file, std::function<void()> onEnded) {
  close();
  onEnded_ = std::move(onEnded);
  const std::string bytes = readWholeFile(file, kMaxVideoBytes).value_or(std::string{});
  handle_ = bytes.empty() ? 0 : engine_web_video_play(bytes.data(), bytes.size());
  if (handle_ == 0) {
    if (log_) *log_ << "video: cannot play " << file.string() << "\n";
    auto ended = std::exchange(onEnded_, nullptr);
    if (ended) scheduler_.after(0, ended);
    return;
  }
  watch_ = scheduler_.every(kWatchPeriodMs, [this](const TimerEvent&) { checkEnded(); });
}

void BrowserVideoPlayer::close() {
  if (handle_ == 0) return;
  engine_web_video_close(handle_);
  handle_ = 0;
  watch_.reset();
  // When play replaces an open video, the old callback is queued here before the new one is
  // stored.
  auto ended = std::exchange(onEnded_, nullptr);
  if (ended) scheduler_.after(0, ended);
}

void BrowserVideoPlayer::checkEnded() {
  if (handle_ != 0 && engine_web_video_ended(handle_)) finish();
}

// Called from the watch timer's own pass, so the end is delivered there.
void BrowserVideoPlayer::finish() {
  engine_web_video_close(handle_);
  handle_ = 0;
  watch_.reset();
  // With the handle and callback already cleared, the callback may call play again and find
  // nothing open.
  auto ended = std::exchange(onEnded_, nullptr);
  if (ended) ended();
}

}  // namespace engine
