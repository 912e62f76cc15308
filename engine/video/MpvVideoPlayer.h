#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/files/UniqueFd.h"
#include "engine/time/Scheduler.h"
#include "engine/video/MpvHandle.h"
#include "engine/video/MpvLibrary.h"
#include "engine/video/MpvOutput.h"
#include "engine/video/VideoPlayer.h"

namespace engine {

// Full-screen playback in mpv's own window, with its on-screen controller;
// closing that window or reaching the end returns to the app. The window
// opens on the window system the app runs on (see mpvGpuContextFor); where
// there is none, every play ends at once.
//
// A file is tried on each of mpvOutputsFor's outputs in turn, the next one
// whenever mpv ends it because that output would not start (no GPU, no
// usable EGL); when none shows it the debug log says why.
//
// libmpv is loaded from `libraryName` when a file is first played on a
// window system that can show it; where it cannot be, every play ends at
// once and the debug log says why.
class MpvVideoPlayer : public VideoPlayer {
 public:
  MpvVideoPlayer(Scheduler& scheduler, std::string_view windowSystem,
                 std::string libraryName = MpvLibrary::defaultName());
  ~MpvVideoPlayer() override;
  void play(const std::filesystem::path& file, std::function<void()> onEnded) override;
  bool isPlaying() const override { return mpv_ != nullptr; }
  void close() override;
  void setDebugLog(std::ostream* log) override { debugLog_ = log; }

 private:
  bool loadLibrary();
  bool startNextOutput();
  void poll();
  void ended(bool outputFailed);
  void finish();
  void endSoon();
  void report(const std::string& why);
  Scheduler& scheduler_;
  std::vector<MpvOutput> outputs_;
  std::size_t nextOutput_ = 0;
  std::ostream* debugLog_ = nullptr;
  std::string file_;
  UniqueFd fileFd_;  // the file mpv reads, while a core may read it
  std::string url_;
  std::string title_;
  bool shown_ = false;
  std::string lastError_;
  std::string libraryName_;
  MpvLibraryLoad library_;
  bool loadTried_ = false;
  MpvPtr mpv_;
  ScopedFrameListener poller_;
  std::function<void()> onEnded_;
};

}  // namespace engine
