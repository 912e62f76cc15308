#pragma once
#include "engine/time/Scheduler.h"
#include "engine/video/VideoPlayer.h"

namespace engine {

// Plays nothing: reports the end after the file's duration in virtual time,
// so tests and scripts run without a window.
class HeadlessVideoPlayer : public VideoPlayer {
 public:
  explicit HeadlessVideoPlayer(Scheduler& scheduler) : scheduler_(scheduler) {}
  void play(const std::filesystem::path& file, std::function<void()> onEnded) override;
  bool isPlaying() const override { return ending_.get().isPending(); }
  void close() override;

 private:
  Scheduler& scheduler_;
  ScopedTimer ending_;
  std::function<void()> onEnded_;
};

}  // namespace engine
