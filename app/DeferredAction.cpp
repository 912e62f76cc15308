#include "app/DeferredAction.h"

namespace nimbrel {

void deferAction(AppState& state, const std::string& key, std::function<void()> action) {
  // The first press's timer is the one that acts; a second one would not be
  // in the registry, so leaving the scene could not stop it.
  if (auto pending = state.timerStash.find(key); pending != state.timerStash.end() && pending->second.isPending()) {
    return;
  }
  AppState* s = &state;
  state.timerStash[key] = state.engine.scheduler().after(0, [s, key, action = std::move(action)] {
    if (auto it = s->timerStash.find(key); it != s->timerStash.end()) {
      it->second.cancel();
      s->timerStash.erase(it);
    }
    action();
  });
}

}  // namespace nimbrel
