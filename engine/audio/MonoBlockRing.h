#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// Hands mono frames from one thread (a device's audio callback) to another
// (the engine's) without a lock or an allocation on the writing side. The
// writer sums interleaved stereo to mono into fixed slots; each slot keeps
// the number of its first frame among all the writer was given, so frames
// dropped while the ring was full leave a gap the reader can see rather
// than pulling later frames into their place. One writer, one reader.
class MonoBlockRing {
 public:
  static constexpr std::size_t kSlotFrames = 512;

  // Room for `slots` slots; at least two.
  explicit MonoBlockRing(std::size_t slots);
  MonoBlockRing(const MonoBlockRing&) = delete;
  MonoBlockRing& operator=(const MonoBlockRing&) = delete;

  // Writer: the next `count` stereo frames, in slots of kSlotFrames at most.
  void push(const float* stereo, std::size_t count);

  // Reader: each slot written since the last drain, in order, as its mono
  // frames and the number of its first frame.
  template <typename Reader>
  void drain(Reader&& read) {
    const std::size_t written = written_.load(std::memory_order_acquire);
    std::size_t next = read_.load(std::memory_order_relaxed);
    for (; next != written; ++next) {
      const Slot& slot = slots_[next % slots_.size()];
      read(std::span<const float>(slot.frames.data(), slot.count), slot.first);
      read_.store(next + 1, std::memory_order_release);
    }
  }

  // Writer's count of the frames given to it, dropped ones included.
  [[nodiscard]] std::int64_t framesGiven() const { return given_.load(std::memory_order_acquire); }

 private:
  struct Slot {
    std::int64_t first = 0;
    std::size_t count = 0;
    std::array<float, kSlotFrames> frames{};
  };

  std::vector<Slot> slots_;
  std::atomic<std::size_t> written_{0};  // slots written, ever
  std::atomic<std::size_t> read_{0};     // slots read, ever
  std::atomic<std::int64_t> given_{0};
};

}  // namespace engine
