#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/script/Script.h"

namespace engine {

struct ScriptSource {
  std::filesystem::path file;
  std::string text;
};

// Scripts larger than this are refused unread.
inline constexpr std::size_t kMaxScriptBytes = 4 * 1024 * 1024;

// Reads a script file; on failure (also for a file larger than
// kMaxScriptBytes) writes one line, headed by the program's name, and gives
// nothing.
std::optional<ScriptSource> readScriptFile(const std::filesystem::path& file, const std::string& program,
                                           std::ostream& errors);

// Parses it with the app's own commands; on failure writes one line naming
// the line number and gives nothing.
std::optional<std::vector<ScriptCommand>> parseScriptSource(const ScriptSource& source,
                                                            const std::set<std::string>& appCommands,
                                                            const std::string& program, std::ostream& errors);

}  // namespace engine
