#pragma once
#include <filesystem>
#include <memory>

#include "engine/display/Group.h"
#include "engine/text/FontLibrary.h"

namespace engine {

class StageRenderer;

// Writes the stage as numbered JPEG frames (frame00001.jpg, ...), 640 x 480:
// the size of the training videos, and quick enough for long recordings,
// since it keeps its textures from frame to frame.
class FrameRecorder {
 public:
  FrameRecorder(std::filesystem::path folder, std::filesystem::path resourceDir, FontLibrary& fonts);
  ~FrameRecorder();
  FrameRecorder(const FrameRecorder&) = delete;
  FrameRecorder& operator=(const FrameRecorder&) = delete;

  bool ready() const { return ready_; }
  // Writes the next frame, atomically; false when it cannot be written
  // whole (a full disk), and the frame is then not counted.
  bool writeFrame(const Group& root);
  int framesWritten() const { return frames_; }

  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

 private:
  std::filesystem::path folder_;
  struct Output;
  std::unique_ptr<Output> out_;
  bool ready_ = false;
  int frames_ = 0;
};

}  // namespace engine
