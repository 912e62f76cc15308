/*
 * Sums interleaved stereo to mono slot by slot on the writer's side, and numbers frames whether or
 * not they fit.
 */
#include "engine/audio/MonoBlockRing.h"

#include <algorithm>

#include "engine/audio/MixFormat.h"

namespace engine {

MonoBlockRing::MonoBlockRing(std::size_t slots) : slots_(std::max<std::size_t>(2, slots)) {}

void MonoBlockRing::push(const float* stereo, std::size_t count) {
  std::int64_t given = given_.load(std::memory_order_relaxed);
  for (std::size_t at = 0; at < count; at += kSlotFrames) {
    const std::size_t frames = std::min(kSlotFrames, count - at);
    const std::size_t written = written_.load(std::memory_order_relaxed);
    // The acquire pairs with drain's release of read_, so a slot is refilled only after the reader
    // has finished with it.
    if (written - read_.load(std::memory_order_acquire) < slots_.size()) {
      Slot& slot = slots_[written % slots_.size()];
      slot.first = given;
      slot.count = frames;
      const float* from = stereo + kMixChannels * at;
      for (std::size_t i = 0; i < frames; ++i)
        slot.frames[i] = 0.5f * (from[kMixChannels * i] + from[kMixChannels * i + 1]);
      // Stored after the slot is filled, so the reader never meets a half-written one.
      written_.store(written + 1, std::memory_order_release);
    }
    given += static_cast<std::int64_t>(frames);
  }
  given_.store(given, std::memory_order_release);
}

}  // namespace engine
