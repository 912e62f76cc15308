#include "app/Registries.h"

namespace nimbrel {

void cancelAllTimers(TimerRegistry& registry) {
  // Cancelling runs no callback, but take the map first all the same.
  TimerRegistry old = std::exchange(registry, {});
  for (auto& [key, timer] : old) timer.cancel();
}

void cancelAllTransitions(TweenRegistry& registry) {
  TweenRegistry old = std::exchange(registry, {});
  for (auto& [key, transition] : old) transition.cancel();
}

void cancelAllTweens(TweenRegistry& registry) {
  TweenRegistry old = std::exchange(registry, {});
  for (auto& [key, tween] : old) tween.pause();
}

}  // namespace nimbrel
