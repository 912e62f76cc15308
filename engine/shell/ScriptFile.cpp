/*
 * Loads a script and turns it into commands in two separate stages, because the text can be read
 * before the app exists but parsed only with the app's command names. Both report failure as one
 * line and an empty result.
 */
#include "engine/shell/ScriptFile.h"

#include "engine/files/FileIO.h"

namespace engine {

std::optional<ScriptSource> readScriptFile(const std::filesystem::path& file, const std::string& program,
                                           std::ostream& errors) {
  auto text = readWholeFile(file, kMaxScriptBytes);
  if (!text) {
    std::error_code ec;
    // When file_size fails it returns the largest value, which passes the comparison, so ec must
    // be clear as well; it is tested after the call that sets it.
    const bool tooLarge = std::filesystem::file_size(file, ec) > kMaxScriptBytes && !ec;
    errors << program << ": cannot read script " << file.string()
           << (tooLarge ? " (larger than " + std::to_string(kMaxScriptBytes) + " bytes)" : std::string()) << "\n";
    return std::nullopt;
  }
  return ScriptSource{file, std::move(*text)};
}

std::optional<std::vector<ScriptCommand>> parseScriptSource(const ScriptSource& source,
                                                            const std::set<std::string>& appCommands,
                                                            const std::string& program, std::ostream& errors) {
  auto parsed = parseScript(source.text, appCommands);
  if (auto* error = std::get_if<ScriptError>(&parsed)) {
    errors << program << ": " << source.file.string() << " line " << error->line << ": " << error->message << "\n";
    return std::nullopt;
  }
  return std::get<std::vector<ScriptCommand>>(std::move(parsed));
}

}  // namespace engine
