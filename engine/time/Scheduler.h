#pragma once
// The engine's one clock. It owns timers and per-frame callbacks and runs them
// in a fixed order while time advances:
//
//   for every frame start F passed on the way to the target time T:
//     0. the clock hook, told the clock now reads F
//     1. timers due at or before F, in due-time order (ties: creation order)
//     2. the after-pass hook (the engine applies scene changes there)
//     3. frame callbacks, in the order they were added
//     4. the after-pass hook again, then the draw hook
//   then, at T itself: the clock hook, timers due at or before T, and the
//   after-pass hook.
//
// A timer fires at most once per pass, and one started during a pass (even
// with 0 ms) fires in a later pass, so a 0 ms timer started by a touch runs at
// the next pass, never inside the touch handling. Frame callbacks added during
// a frame run from the next frame; one removed during a frame is not called
// again, also within that frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/time/Time.h"
#include "engine/time/TimerHandle.h"

namespace engine {

struct TimerEvent {
  int count;    // how many times this timer has fired, this time included
  Micros time;  // the engine time of this firing
};

struct FrameEvent {
  std::int64_t frame;  // index of the frame since the clock started
  Micros time;         // start time of the frame
};

using TimerCallback = std::function<void(const TimerEvent&)>;
using FrameCallback = std::function<void(const FrameEvent&)>;
using FrameListenerId = std::uint64_t;

class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  Micros now() const { return now_; }
  double nowMs() const { return toMillis(now_); }
  std::int64_t frameIndex() const { return nextFrame_; }

  // One-shot timer after `delayMs`.
  TimerHandle after(double delayMs, std::function<void()> callback);
  // Repeating timer every `periodMs`; `iterations` 0 means without end.
  TimerHandle every(double periodMs, TimerCallback callback, int iterations = 0);

  FrameListenerId addFrameListener(FrameCallback callback);
  // Harmless for an id that is unknown or already removed.
  void removeFrameListener(FrameListenerId id);
  bool hasFrameListener(FrameListenerId id) const;
  std::size_t frameListenerCount() const;
  std::size_t pendingTimerCount() const;

  void setAfterPassHook(std::function<void()> hook) { afterPass_ = std::move(hook); }
  void setDrawHook(std::function<void()> hook) { draw_ = std::move(hook); }
  // Called with the new time whenever the clock moves, before anything
  // runs at that time: what follows the clock (the audio mix) catches up
  // to the moment the timers and frames then see.
  void setClockHook(std::function<void(Micros)> hook) { clockMoved_ = std::move(hook); }

  // Moves the clock forward to `target`, running frames and timers on the way.
  void advanceTo(Micros target);
  void advanceBy(double ms) { advanceTo(now_ + fromMillis(ms)); }
  // Runs the next frame whatever time it is (the desktop loop uses this when
  // it has fallen behind, to skip frames instead of replaying them).
  void skipToNextFrame();
  // Runs the after-pass hook now (used after events delivered outside a pass).
  void settle();

 private:
  friend class TimerHandle;
  void runTimers(Micros upTo);
  void runFrame();
  void compact();
  void moveClockTo(Micros time);

  Micros now_ = 0;
  std::int64_t nextFrame_ = 0;
  std::uint64_t nextSeq_ = 1;
  std::vector<std::shared_ptr<detail::TimerRecord>> timers_;
  struct FrameListener {
    FrameListenerId id;
    FrameCallback callback;
    bool active;
  };
  std::vector<FrameListener> frameListeners_;
  FrameListenerId nextListenerId_ = 1;
  int walkDepth_ = 0;
  std::function<void()> afterPass_;
  std::function<void()> draw_;
  std::function<void(Micros)> clockMoved_;
  std::shared_ptr<Micros> clock_;  // shared with timer records for pause/resume
};

// Removes its frame listener when destroyed.
class ScopedFrameListener {
 public:
  ScopedFrameListener() = default;
  ScopedFrameListener(Scheduler& scheduler, FrameCallback callback)
      : scheduler_(&scheduler), id_(scheduler.addFrameListener(std::move(callback))) {}
  ScopedFrameListener(ScopedFrameListener&& o) noexcept
      : scheduler_(std::exchange(o.scheduler_, nullptr)), id_(o.id_) {}
  ScopedFrameListener& operator=(ScopedFrameListener&& o) noexcept {
    if (this != &o) {
      reset();
      scheduler_ = std::exchange(o.scheduler_, nullptr);
      id_ = o.id_;
    }
    return *this;
  }
  ~ScopedFrameListener() { reset(); }
  void reset() {
    if (scheduler_) scheduler_->removeFrameListener(id_);
    scheduler_ = nullptr;
  }
  bool active() const { return scheduler_ != nullptr; }

 private:
  Scheduler* scheduler_ = nullptr;
  FrameListenerId id_ = 0;
};

}  // namespace engine
