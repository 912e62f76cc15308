#pragma once
#include "engine/time/Scheduler.h"
#include "engine/video/VideoPlayer.h"

namespace engine {

// Plays a video in an HTML <video> element laid over the canvas, from the
// file's bytes. The element's end, or its close button, is noticed on the
// engine's timer pass, where onEnded is called.
class BrowserVideoPlayer : public VideoPlayer {
 public:
  explicit BrowserVideoPlayer(Scheduler& scheduler) : scheduler_(scheduler) {}
  ~BrowserVideoPlayer() override;
  BrowserVideoPlayer(const BrowserVideoPlayer&) = delete;
  BrowserVideoPlayer& operator=(const BrowserVideoPlayer&) = delete;

  void play(const std::filesystem::path& file, std::function<void()> onEnded) override;
  bool isPlaying() const override { return handle_ != 0; }
  void close() override;
  void setDebugLog(std::ostream* log) override { log_ = log; }

 private:
  void checkEnded();
  void finish();

  Scheduler& scheduler_;
  int handle_ = 0;
  ScopedTimer watch_;
  std::function<void()> onEnded_;
  std::ostream* log_ = nullptr;
};

}  // namespace engine
