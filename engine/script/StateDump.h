#pragma once
#include <nlohmann/json.hpp>

namespace engine {

class Engine;

// {"scene", "time", "objects", "widgets", "audio", "urls"}: the scenes' views
// first, then what floats above them, in drawing order; widgets as the
// toolkit describes them; audio channel 1 and every voice started; the
// addresses the app asked the system to open, in order.
nlohmann::json dumpState(Engine& engine);

}  // namespace engine
