#pragma once
#include <memory>
#include <utility>

#include "engine/time/Time.h"

namespace engine {

namespace detail {
struct TimerRecord;
}

// A weak handle to a timer of the Scheduler. Copies refer to the same timer;
// every operation on a timer that has fired, was cancelled, or whose
// scheduler is gone does nothing.
class TimerHandle {
 public:
  TimerHandle() = default;

  // Stops the timer for good. True when it was still pending.
  bool cancel();
  // Freezes the time left; resume() counts on from there.
  void pause();
  void resume();

  bool isPending() const;
  bool isPaused() const;
  // Time left until it fires (for a paused timer, the frozen rest); 0 when not pending.
  Micros remaining() const;

  bool operator==(const TimerHandle& other) const;

 private:
  friend class Scheduler;
  explicit TimerHandle(std::weak_ptr<detail::TimerRecord> record) : record_(std::move(record)) {}
  std::weak_ptr<detail::TimerRecord> record_;
};

// Owns a timer: cancels it when destroyed or reassigned.
class ScopedTimer {
 public:
  ScopedTimer() = default;
  ScopedTimer(TimerHandle handle) : handle_(std::move(handle)) {}  // NOLINT: implicit on purpose
  ScopedTimer(ScopedTimer&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  ScopedTimer& operator=(ScopedTimer&& other) noexcept {
    if (this != &other) {
      handle_.cancel();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ScopedTimer(const ScopedTimer&) = delete;
  ScopedTimer& operator=(const ScopedTimer&) = delete;
  ~ScopedTimer() { handle_.cancel(); }

  TimerHandle& get() { return handle_; }
  const TimerHandle& get() const { return handle_; }
  void reset() {
    handle_.cancel();
    handle_ = {};
  }

 private:
  TimerHandle handle_;
};

}  // namespace engine
