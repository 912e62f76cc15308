/*
 * Advances tweens from frame events. Tweens::to() puts a shared record on the list, and the frame
 * listener passes each frame's time to step(), which works out progress, writes the mixed values
 * to the target and drops finished records. Handles point weakly at the same records, so
 * cancelling or pausing only sets fields that step() reads when it next reaches that record.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>

namespace engine {

namespace detail {

struct TweenRecord {
  std::weak_ptr<DisplayObject> target;
  TweenSpec spec;
  TweenTargets from;
  bool started = false;
  bool done = false;
  bool paused = false;
  Micros startedAt = 0;
  Micros pausedAt = 0;
  Micros pausedTotal = 0;
  // Not owned: the scheduler must outlive the use of pause() and resume() on a live record.
  const Scheduler* scheduler = nullptr;
};

}  // namespace detail

using detail::TweenRecord;

bool TweenHandle::cancel() {
  auto r = record_.lock();
  if (!r || r->done) return false;
  r->done = true;
  return true;
}

void TweenHandle::pause() {
  auto r = record_.lock();
  if (!r || r->done || r->paused) return;
  r->paused = true;
  r->pausedAt = r->scheduler->now();
}

void TweenHandle::resume() {
  auto r = record_.lock();
  if (!r || r->done || !r->paused) return;
  r->paused = false;
  // Adding up the pauses keeps progress from jumping: started at 0 ms and paused from 200 to 500,
  // a tween at 700 has run for 400.
  r->pausedTotal += r->scheduler->now() - r->pausedAt;
}

bool TweenHandle::isActive() const {
  auto r = record_.lock();
  return r && !r->done;
}

bool TweenHandle::isPaused() const {
  auto r = record_.lock();
  return r && !r->done && r->paused;
}

Tweens::Tweens(Scheduler& scheduler)
    : scheduler_(scheduler), ticker_(scheduler, [this](const FrameEvent& e) { step(e.time); }) {}

Tweens::~Tweens() = default;

TweenHandle Tweens::to(const DisplayPtr& target, TweenSpec spec) {
  auto r = std::make_shared<TweenRecord>();
  r->target = target;
  r->spec = std::move(spec);
  r->startedAt = scheduler_.now();
  r->scheduler = &scheduler_;
  tweens_.push_back(r);
  return TweenHandle(r);
}

std::size_t Tweens::activeCount() const {
  return static_cast<std::size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& r) { return !r->done; }));
}

namespace {

void capture(const DisplayObject& o, const TweenTargets& to, TweenTargets& from) {
  if (to.x) from.x = o.x;
  if (to.y) from.y = o.y;
  if (to.rotation) from.rotation = o.rotation;
  if (to.xScale) from.xScale = o.xScale;
  if (to.yScale) from.yScale = o.yScale;
  if (to.alpha) from.alpha = o.alpha;
}

// Reads a start value wherever a target is set, so capture() must have run first with the same
// targets.
void apply(DisplayObject& o, const TweenTargets& from, const TweenTargets& to, double k) {
  auto mix = [k](double a, double b) { return a + (b - a) * k; };
  if (to.x) o.x = mix(*from.x, *to.x);
  if (to.y) o.y = mix(*from.y, *to.y);
  if (to.rotation) o.rotation = mix(*from.rotation, *to.rotation);
  if (to.xScale) o.xScale = mix(*from.xScale, *to.xScale);
  if (to.yScale) o.yScale = mix(*from.yScale, *to.yScale);
  if (to.alpha) o.alpha = mix(*from.alpha, *to.alpha);
}

}  // namespace

void Tweens::step(Micros now) {
  // onComplete may start new tweens: walk a copy.
  const auto current = tweens_;
  for (const auto& r : current) {
    // Checked as each record is reached, so a tween cancelled by an earlier onComplete in this
    // pass does not move again.
    if (r->done || r->paused) continue;
    auto target = r->target.lock();
    if (!target) {
      // Ends without calling onComplete.
      r->done = true;
      continue;
    }
    const double elapsed = toMillis(now - r->startedAt - r->pausedTotal) - r->spec.delayMs;
    if (elapsed < 0) continue;
    // Start values are taken once the delay has passed, not in to(), so changes made to the object
    // meanwhile are kept.
    if (!r->started) {
      r->started = true;
      capture(*target, r->spec.to, r->from);
    }
    // A duration of zero or less jumps straight to the end and avoids dividing by zero.
    const double t = r->spec.durationMs <= 0 ? 1.0 : std::min(1.0, elapsed / r->spec.durationMs);
    apply(*target, r->from, r->spec.to, ease(r->spec.easing, t));
    if (t >= 1.0) {
      // Set before the callback, so cancel() called from inside it returns false.
      r->done = true;
      if (r->spec.onComplete) r->spec.onComplete();
    }
  }
  // Works on the live list, so tweens added by callbacks stay and get their first step on a later
  // frame.
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& r) { return r->done; }), tweens_.end());
}

}  // namespace engine
