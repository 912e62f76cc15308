#pragma once
#include "engine/runtime/Engine.h"

namespace nimbrel {

// Builds the app on a fresh engine: the shell calls it once per launch,
// before it delivers the start event.
void startApp(engine::Engine& engine);

}  // namespace nimbrel
