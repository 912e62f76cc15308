#pragma once
#include "app/AppState.h"

namespace nimbrel {

// Registers every scene of the app with the engine's scene manager.
void registerAppScenes(AppState& state);

}  // namespace nimbrel
