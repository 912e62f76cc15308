#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// Renames a regular file to "<file>.<tag>-N" beside it, N the first number
// from 1 whose name is free, so that a new file can take its place while the
// old bytes stay. Never replaces a file that is there. The new path, or
// nothing when there is no regular file at the path or it cannot be renamed.
std::optional<std::filesystem::path> setFileAside(const std::filesystem::path& file, std::string_view tag);

}  // namespace engine
