#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Deeper documents are refused, so that nothing that later walks a parsed
// value recursively (dump, comparison, copies) can run out of stack.
inline constexpr int kMaxJsonDepth = 256;

// One complete JSON document; nullopt for anything broken, trailing garbage,
// a NUL byte or nesting deeper than kMaxJsonDepth.
std::optional<nlohmann::json> parseJson(std::string_view text);

// Pretty-printed with two spaces; invalid UTF-8 in strings becomes U+FFFD.
std::string writeJson(const nlohmann::json& value);

// Nothing also for a file of more than maxBytes, which is not read.
std::optional<nlohmann::json> loadJsonFile(const std::filesystem::path& file,
                                           std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

// Writes writeJson's text and a final newline through writeFileAtomic.
bool saveJsonFile(const std::filesystem::path& file, const nlohmann::json& value);

}  // namespace engine
