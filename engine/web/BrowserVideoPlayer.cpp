/*
 * Passes a video file's bytes to the page and keeps the handle it gets back; a non-zero handle_
 * means a video is open. While it is, a repeating timer asks whether it has ended, and close or
 * finish then drops the handle, the timer and the stored callback together.
 */
#include "engine/web/BrowserVideoPlayer.h"

#include <fstream>
#include <iterator>
#include <ostream>
#include <vector>

#include "engine/web/BrowserGlue.h"

namespace engine {

namespace {

// How often the player looks whether the element has ended.
constexpr double kWatchPeriodMs = 100;

std::vector<char> readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

BrowserVideoPlayer::~BrowserVideoPlayer() {
  if (handle_ != 0) engine_web_video_close(handle_);
}

void BrowserVideoPlayer::play(const std::filesystem::path& file, std::function<void()> onEnded) {
  close();
  onEnded_ = std::move(onEnded);
  const std::vector<char> bytes = readFile(file);
  // An unreadable or empty file gives no bytes and so handle 0, without asking the page.
  handle_ = bytes.empty() ? 0 : engine_web_video_play(bytes.data(), bytes.size());
  if (handle_ == 0) {
    if (log_) *log_ << "video: cannot play " << file.string() << "\n";
    auto ended = std::exchange(onEnded_, nullptr);
    // Failure also counts as an end, but is queued so that the callback does not run inside play.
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
