#pragma once
#include "engine/time/Scheduler.h"
#include "engine/video/MpvHandle.h"
#include "engine/video/VideoPlayer.h"

namespace engine {

// Full-screen playback in mpv's own window, with its on-screen controller;
// closing that window or reaching the end returns to the app.
class MpvVideoPlayer : public VideoPlayer {
 public:
  explicit MpvVideoPlayer(Scheduler& scheduler) : scheduler_(scheduler) {}
  ~MpvVideoPlayer() override;
  void play(const std::filesystem::path& file, std::function<void()> onEnded) override;
  bool isPlaying() const override { return mpv_ != nullptr; }
  void close() override;

 private:
  void poll();
  void finish();
  Scheduler& scheduler_;
  MpvPtr mpv_;
  ScopedFrameListener poller_;
  std::function<void()> onEnded_;
};

}  // namespace engine
