#pragma once
#include <filesystem>
#include <functional>
#include <ostream>

namespace engine {

// A full-screen video player over the app. `play` starts a file and calls
// `onEnded` once, on the engine's thread, when playback ends, the user closes
// the player, or the file cannot be played (then on the next timer pass).
class VideoPlayer {
 public:
  virtual ~VideoPlayer() = default;
  virtual void play(const std::filesystem::path& file, std::function<void()> onEnded) = 0;
  virtual bool isPlaying() const = 0;
  // Ends playback early; onEnded still follows.
  virtual void close() = 0;
  // Where the player says, in debug mode, why a video could not be shown;
  // null for silence.
  virtual void setDebugLog(std::ostream* log) { (void)log; }
};

}  // namespace engine
