#pragma once
#include <functional>
#include <string>

#include "app/AppState.h"

namespace nimbrel {

// A button never acts inside its touch handler: this starts a 0 ms timer kept
// in `timerStash` under the button's key; when it fires it first cancels
// that registry entry, then acts. Leaving the scene drops it unfired: the
// app empties the registries whenever the scene manager leaves a scene. Two
// presses before it fires act once: while the first press's timer is
// pending, a second press under the same key adds nothing, so every pending
// timer stays where leaving the scene can cancel it.
void deferAction(AppState& state, const std::string& key, std::function<void()> action);

}  // namespace nimbrel
