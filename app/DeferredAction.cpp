#include "app/DeferredAction.h"

namespace nimbrel {

void deferAction(AppState& state, const std::string& key, std::function<void()> action) {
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
