#pragma once
#include "app/AppState.h"

namespace nimbrel {

// Registers the one handler of the application events.
void registerAppEventHandler(AppState& state);

}  // namespace nimbrel
