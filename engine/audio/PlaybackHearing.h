#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/time/Time.h"

namespace engine {

class MixListener;
class MonoBlockRing;

// Mono frames of the mix at the mixer's rate, and the engine time (ms) at
// which the first of them is heard.
using PlaybackBlock = std::function<void(std::span<const float> mono, double startMs)>;

// How the frames the mixer renders line up with the engine's clock.
enum class PlaybackTiming {
  // The clock renders the mix: frame n is heard at n / rate exactly.
  RenderedByClock,
  // A device renders the mix ahead of the clock on its own thread.
  RenderedByDevice,
};

// Hears the mix for a listener on the engine's thread: the mixer's tap sums
// each block it renders to mono into a ring (no lock, no allocation on the
// device's thread), and hearUpTo empties the ring as the clock moves.
//
// Rendered by the clock, the tap's first frame is the mix's frame
// `firstFrame` and the times are exact. Rendered by a device, the frames a
// drain finds first are placed to end `latencyMs` after the clock's now
// (what the device is taken to hold before the speakers); later frames
// follow them without a gap or an overlap. Frames the ring dropped (an
// engine that stalled for seconds) and a device that stopped asking for
// frames (a page in the background) leave a gap: the times move on to the
// clock again, never back.
class PlaybackHearing {
 public:
  PlaybackHearing(PlaybackBlock onBlock, PlaybackTiming timing, std::int64_t firstFrame, double latencyMs);
  ~PlaybackHearing();
  PlaybackHearing(const PlaybackHearing&) = delete;
  PlaybackHearing& operator=(const PlaybackHearing&) = delete;

  // The listener to give the mixer; it writes into this hearing's ring.
  [[nodiscard]] std::unique_ptr<MixListener> tap() const;
  // Hands over every block rendered so far; the engine's clock is at `now`.
  void hearUpTo(Micros now);
  // No more blocks, even from a drain under way (a listener that stops).
  void stop() { onBlock_ = nullptr; }

 private:
  struct Pending {
    std::size_t offset;  // in frames_
    std::size_t count;
    std::int64_t first;  // the tap's frame number
  };
  // The engine time (ms) of the tap's frame `frame`.
  [[nodiscard]] double msOf(std::int64_t frame) const;
  void placeOnTheClock(Micros now, std::int64_t endFrame);

  PlaybackBlock onBlock_;
  PlaybackTiming timing_;
  std::shared_ptr<MonoBlockRing> ring_;
  double latencyMs_;
  double anchorMs_;  // the engine time of the tap's frame 0
  bool placed_;
  std::vector<float> frames_;
  std::vector<Pending> pending_;
};

}  // namespace engine
