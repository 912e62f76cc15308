/*
 * Routes touches by id: a Began is offered to the stage's candidates in turn until one takes it,
 * and later phases go straight to that owner, with the start point remembered in active_.
 */
#include "engine/input/TouchDispatcher.h"

namespace engine {

void TouchDispatcher::dispatch(TouchEvent event) {
  if (event.phase == TouchPhase::Began) {
    // An id that begins again forgets its former owner, even while blocked.
    active_.erase(event.id);
    if (blocked_) return;
    event.start = event.position;
    for (const auto& candidate : stage_.touchCandidates(event.position)) {
      if (candidate->onTouch && candidate->onTouch(event)) {
        active_[event.id] = {candidate, event.start};
        return;
      }
    }
    return;
  }
  auto it = active_.find(event.id);
  if (it == active_.end()) return;
  event.start = it->second.start;
  auto owner = it->second.owner.lock();
  const bool last = event.phase == TouchPhase::Ended || event.phase == TouchPhase::Cancelled;
  // Erased before the handler runs, since a handler that calls back into this dispatcher could
  // make the iterator stale.
  if (last) active_.erase(it);
  // Copy the handler: it may replace itself or remove its object.
  if (owner && owner->onTouch) {
    TouchHandler handler = owner->onTouch;
    handler(event);
  }
}

void TouchDispatcher::began(Point p, Micros time, int id) { dispatch({TouchPhase::Began, p, p, id, time}); }
void TouchDispatcher::moved(Point p, Micros time, int id) { dispatch({TouchPhase::Moved, p, p, id, time}); }
void TouchDispatcher::ended(Point p, Micros time, int id) { dispatch({TouchPhase::Ended, p, p, id, time}); }

void TouchDispatcher::cancelAll(Micros time) {
  // Taken out first, so handlers that start or cancel touches do not change the map being walked.
  auto active = std::move(active_);
  active_.clear();
  for (auto& [id, touch] : active) {
    if (auto owner = touch.owner.lock(); owner && owner->onTouch) {
      TouchHandler handler = owner->onTouch;
      handler({TouchPhase::Cancelled, touch.start, touch.start, id, time});
    }
  }
}

}  // namespace engine
