#pragma once
#include <map>
#include <string>

#include "engine/time/TimerHandle.h"
#include "engine/tween/Tweens.h"

namespace nimbrel {

// Name-to-handle maps in which scenes keep what they leave running, so that
// leaving a scene can stop all of it.
using TimerRegistry = std::map<std::string, engine::TimerHandle>;
using TweenRegistry = std::map<std::string, engine::TweenHandle>;

// Cancels every timer held, then starts over with an empty map.
void cancelAllTimers(TimerRegistry& registry);
// Cancels every transition held, then starts over with an empty map.
void cancelAllTransitions(TweenRegistry& registry);
// Pauses (does not finish) every tween held, then starts over with an empty map.
void cancelAllTweens(TweenRegistry& registry);

}  // namespace nimbrel
