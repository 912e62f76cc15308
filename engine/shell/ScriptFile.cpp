#include "engine/shell/ScriptFile.h"

#include "engine/files/FileIO.h"

namespace engine {

std::optional<std::vector<ScriptCommand>> loadScriptFile(const std::filesystem::path& file, std::ostream& errors) {
  auto source = readWholeFile(file);
  if (!source) {
    errors << "nimbrel: cannot read script " << file.string() << "\n";
    return std::nullopt;
  }
  auto parsed = parseScript(*source);
  if (auto* error = std::get_if<ScriptError>(&parsed)) {
    errors << "nimbrel: " << file.string() << " line " << error->line << ": " << error->message << "\n";
    return std::nullopt;
  }
  return std::get<std::vector<ScriptCommand>>(std::move(parsed));
}

}  // namespace engine
