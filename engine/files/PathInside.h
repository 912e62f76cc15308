#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// Joins a relative name taken from data onto base. Refuses (nullopt) names
// that are empty, absolute, contain a NUL byte or a ".." component, or that
// name the base folder itself, so such a name can never reach outside base.
std::optional<std::filesystem::path> pathInside(const std::filesystem::path& base, std::string_view relative);

}  // namespace engine
