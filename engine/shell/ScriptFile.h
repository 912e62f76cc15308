#pragma once
#include <filesystem>
#include <optional>
#include <ostream>
#include <vector>

#include "engine/script/Script.h"

namespace engine {

// Reads and parses a script file; on failure writes one line and gives nothing.
std::optional<std::vector<ScriptCommand>> loadScriptFile(const std::filesystem::path& file, std::ostream& errors);

}  // namespace engine
