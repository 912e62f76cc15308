/*
 * Controls a timer through a weak reference to its record. Calls that read or change the timer
 * lock the record first, and one that is gone or no longer pending gives false, 0 or no effect.
 * Changes are written into the record, where the scheduler's next look at it finds them.
 */
#include "engine/time/TimerHandle.h"

#include <algorithm>

#include "engine/time/TimerRecord.h"

namespace engine {

using detail::TimerState;

bool TimerHandle::cancel() {
  auto record = record_.lock();
  if (!record || record->state != TimerState::Pending) return false;
  record->state = TimerState::Cancelled;
  return true;
}

void TimerHandle::pause() {
  auto record = record_.lock();
  if (!record || record->state != TimerState::Pending || record->paused) return;
  auto clock = record->clock.lock();
  if (!clock) return;
  record->paused = true;
  // Due at 500 with the clock at 300 freezes 200; resuming at 1000 makes it due at 1200. An
  // overdue timer freezes at 0.
  record->pausedRemaining = std::max<Micros>(0, record->due - *clock);
}

void TimerHandle::resume() {
  auto record = record_.lock();
  if (!record || record->state != TimerState::Pending || !record->paused) return;
  auto clock = record->clock.lock();
  if (!clock) return;
  record->paused = false;
  record->due = *clock + record->pausedRemaining;
}

bool TimerHandle::isPending() const {
  auto record = record_.lock();
  return record && record->state == TimerState::Pending && !record->clock.expired();
}

bool TimerHandle::isPaused() const {
  auto record = record_.lock();
  return record && record->state == TimerState::Pending && record->paused;
}

Micros TimerHandle::remaining() const {
  auto record = record_.lock();
  if (!record || record->state != TimerState::Pending) return 0;
  if (record->paused) return record->pausedRemaining;
  auto clock = record->clock.lock();
  return clock ? std::max<Micros>(0, record->due - *clock) : 0;
}

bool TimerHandle::operator==(const TimerHandle& other) const {
  // Compares ownership without locking, so handles to one timer stay equal after its record is
  // gone, and two empty handles are equal.
  return !record_.owner_before(other.record_) && !other.record_.owner_before(record_);
}

}  // namespace engine
