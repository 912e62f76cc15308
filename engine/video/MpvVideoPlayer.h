#pragma once
#include <optional>
#include <string>

#include "engine/time/Scheduler.h"
#include "engine/video/MpvHandle.h"
#include "engine/video/VideoPlayer.h"

namespace engine {

// Full-screen playback in mpv's own window, with its on-screen controller;
// closing that window or reaching the end returns to the app. The window
// opens on the window system the app runs on (see mpvGpuContextFor); where
// there is none, every play ends at once.
class MpvVideoPlayer : public VideoPlayer {
 public:
  MpvVideoPlayer(Scheduler& scheduler, std::string_view windowSystem);
  ~MpvVideoPlayer() override;
  void play(const std::filesystem::path& file, std::function<void()> onEnded) override;
  bool isPlaying() const override { return mpv_ != nullptr; }
  void close() override;

 private:
  void poll();
  void finish();
  void endSoon();
  Scheduler& scheduler_;
  std::optional<std::string> gpuContext_;
  MpvPtr mpv_;
  ScopedFrameListener poller_;
  std::function<void()> onEnded_;
};

}  // namespace engine
