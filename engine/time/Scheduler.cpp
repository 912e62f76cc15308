/*
 * Runs timers and frame callbacks as advanceTo() moves the clock through each frame start up to
 * the target, then to the target itself. Finishing, cancelling or removing only marks an entry;
 * compact() erases marked ones once walkDepth_ is back to zero, so callbacks may change both lists
 * during a pass. The scheduler owns the timer records, and handles refer to them weakly.
 */
#include "engine/time/Scheduler.h"

#include <algorithm>
#include <cassert>

#include "engine/time/TimerRecord.h"

namespace engine {

using detail::TimerRecord;
using detail::TimerState;

// Timer records reach the time through this shared value instead of the scheduler, and its expiry
// tells a handle that the scheduler is gone.
Scheduler::Scheduler() : clock_(std::make_shared<Micros>(0)) {}

Scheduler::~Scheduler() = default;

TimerHandle Scheduler::after(double delayMs, std::function<void()> callback) {
  return every(
      delayMs, [cb = std::move(callback)](const TimerEvent&) { cb(); }, 1);
}

TimerHandle Scheduler::every(double periodMs, TimerCallback callback, int iterations) {
  auto record = std::make_shared<TimerRecord>();
  record->period = std::max<Micros>(0, fromMillis(periodMs));
  record->due = now_ + record->period;
  // A negative count becomes 0 and so repeats without end.
  record->iterationsLeft = std::max(0, iterations);
  record->seq = nextSeq_++;
  record->callback = std::move(callback);
  record->clock = clock_;
  timers_.push_back(record);
  return TimerHandle(record);
}

FrameListenerId Scheduler::addFrameListener(FrameCallback callback) {
  FrameListenerId id = nextListenerId_++;
  frameListeners_.push_back({id, std::move(callback), true});
  return id;
}

void Scheduler::removeFrameListener(FrameListenerId id) {
  for (auto& listener : frameListeners_) {
    if (listener.id == id) listener.active = false;
  }
  // During a walk the slot stays, because runFrame() goes by index and erasing would shift the
  // listeners after it.
  if (walkDepth_ == 0) compact();
}

bool Scheduler::hasFrameListener(FrameListenerId id) const {
  return std::any_of(frameListeners_.begin(), frameListeners_.end(),
                     [id](const FrameListener& l) { return l.id == id && l.active; });
}

std::size_t Scheduler::frameListenerCount() const {
  return static_cast<std::size_t>(
      std::count_if(frameListeners_.begin(), frameListeners_.end(), [](const FrameListener& l) { return l.active; }));
}

std::size_t Scheduler::pendingTimerCount() const {
  return static_cast<std::size_t>(
      std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->state == TimerState::Pending; }));
}

void Scheduler::runTimers(Micros upTo) {
  ++walkDepth_;
  const std::uint64_t passLimit = nextSeq_;
  // Due timers are copied out first, so callbacks can add to timers_ without disturbing the loop,
  // and a timer they start waits for a later pass.
  std::vector<std::shared_ptr<TimerRecord>> due;
  for (const auto& timer : timers_) {
    if (timer->state == TimerState::Pending && !timer->paused && timer->seq < passLimit && timer->due <= upTo) {
      due.push_back(timer);
    }
  }
  std::stable_sort(due.begin(), due.end(),
                   [](const auto& a, const auto& b) { return a->due != b->due ? a->due < b->due : a->seq < b->seq; });
  for (const auto& timer : due) {
    // An earlier callback of this pass may have cancelled or paused it.
    if (timer->state != TimerState::Pending || timer->paused) continue;
    timer->count += 1;
    // The count stops at 1, since 0 means endless: three iterations read 3, 2, 1, and the firing
    // that sees 1 is the last.
    const bool last = timer->iterationsLeft == 1;
    if (timer->iterationsLeft > 1) timer->iterationsLeft -= 1;
    // Set before the callback runs, so inside its last firing the timer is no longer pending.
    if (last) timer->state = TimerState::Done;
    // Repeats are scheduled from the due time, so they never drift.
    timer->due += std::max<Micros>(timer->period, 1);
    // Carries the time of the pass, not the due time: a timer due at 10000 that fires in the pass
    // for frame 1 gets 16666.
    TimerEvent event{timer->count, now_};
    timer->callback(event);
  }
  --walkDepth_;
  if (walkDepth_ == 0) compact();
}

void Scheduler::runFrame() {
  FrameEvent event{nextFrame_, now_};
  ++walkDepth_;
  // Fixed before the loop, so listeners added by a callback wait for the next frame.
  const std::size_t count = frameListeners_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (!frameListeners_[i].active) continue;
    // Copy: the callback may add listeners, which can reallocate the vector.
    FrameCallback callback = frameListeners_[i].callback;
    callback(event);
  }
  --walkDepth_;
  if (walkDepth_ == 0) compact();
}

void Scheduler::compact() {
  timers_.erase(
      std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->state != TimerState::Pending; }),
      timers_.end());
  frameListeners_.erase(
      std::remove_if(frameListeners_.begin(), frameListeners_.end(), [](const FrameListener& l) { return !l.active; }),
      frameListeners_.end());
}

void Scheduler::settle() {
  if (afterPass_) afterPass_();
}

void Scheduler::advanceTo(Micros target) {
  assert(walkDepth_ == 0 && "advanceTo must not be called from a timer or frame callback");
  // An earlier target counts as now, so the clock never runs backwards.
  if (target < now_) target = now_;
  while (frameTime(nextFrame_) <= target) {
    moveClockTo(std::max(now_, frameTime(nextFrame_)));
    runTimers(now_);
    settle();
    runFrame();
    settle();
    if (draw_) draw_();
    // Advances only after drawing, so frameIndex() names the current frame throughout its
    // callbacks and hooks.
    ++nextFrame_;
  }
  // Covers the stretch after the last frame start: going from 0 to 20000 on a new scheduler runs
  // frames at 0 and 16666, then only timers at 20000.
  moveClockTo(target);
  runTimers(now_);
  settle();
}

void Scheduler::moveClockTo(Micros time) {
  const bool moved = time != now_;
  now_ = time;
  *clock_ = now_;
  if (moved && clockMoved_) clockMoved_(now_);
}

void Scheduler::skipToNextFrame() {
  while (frameTime(nextFrame_ + 1) <= now_) ++nextFrame_;
}

}  // namespace engine
