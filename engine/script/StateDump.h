#pragma once
#include <nlohmann/json.hpp>

namespace engine {

class Engine;

// {"scene", "time", "objects", "widgets", "audio"}: the scenes' views first,
// then what floats above them, in drawing order; widgets as the toolkit
// describes them; audio channel 1.
nlohmann::json dumpState(Engine& engine);

}  // namespace engine
