#pragma once
// The last frames of a mono stream, by their number on the engine's clock
// (the frame at engine time t ms is round(t * rate / 1000)). Frames never
// given, or gone from the history, read as silence.
#include <cstdint>
#include <span>
#include <vector>

namespace engine::listen {

class FrameHistory {
 public:
  explicit FrameHistory(std::size_t capacity);

  // The block's frames from frame `first` on; a gap since the last block
  // is silence, and an overlap replaces what was there.
  void add(std::span<const float> frames, std::int64_t first);
  // One past the newest frame; nothing given yet is 0 with empty() true.
  [[nodiscard]] std::int64_t end() const { return end_; }
  [[nodiscard]] bool empty() const { return !started_; }
  [[nodiscard]] std::int64_t capacity() const { return static_cast<std::int64_t>(ring_.size()); }
  // out.size() frames from frame `from` on.
  void copy(std::int64_t from, std::span<float> out) const;

 private:
  std::vector<float> ring_;
  std::int64_t begin_ = 0;  // the oldest frame kept
  std::int64_t end_ = 0;
  bool started_ = false;
};

}  // namespace engine::listen
