#pragma once
#include <functional>
#include <string>

#include "app/AppState.h"

namespace nimbrel {

// A button never acts inside its touch handler: this starts a 0 ms timer kept
// in `timerStash` under the button's key; when it fires it first cancels
// that registry entry, then acts. Leaving the scene drops it unfired. Two
// presses before it fires act once: the first firing cancels the second.
void deferAction(AppState& state, const std::string& key, std::function<void()> action);

}  // namespace nimbrel
