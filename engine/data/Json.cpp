#include "engine/data/Json.h"

#include "engine/files/FileIO.h"

namespace engine {

std::optional<nlohmann::json> parseJson(std::string_view text) {
  // The lexer takes a NUL byte for the end of input, which would accept
  // "{}\0garbage"; JSON text never holds a raw NUL.
  if (text.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  bool tooDeep = false;
  const auto guardDepth = [&tooDeep](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    const bool opens =
        event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start;
    // depth counts the containers around this one.
    if (opens && depth + 1 > kMaxJsonDepth) {
      tooDeep = true;
    }
    return !tooDeep;
  };
  nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), guardDepth,
                                               /*allow_exceptions=*/false);
  if (tooDeep || value.is_discarded()) {
    return std::nullopt;
  }
  return value;
}

std::string writeJson(const nlohmann::json& value) {
  return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<nlohmann::json> loadJsonFile(const std::filesystem::path& file, std::size_t maxBytes) {
  const auto text = readWholeFile(file, maxBytes);
  if (!text) {
    return std::nullopt;
  }
  return parseJson(*text);
}

bool saveJsonFile(const std::filesystem::path& file, const nlohmann::json& value) {
  return writeFileAtomic(file, writeJson(value) + '\n');
}

}  // namespace engine
