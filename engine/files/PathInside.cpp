/*
 * Checks the name as text, without touching the file system, then joins it to base.
 */
#include "engine/files/PathInside.h"

namespace engine {

std::optional<std::filesystem::path> pathInside(const std::filesystem::path& base, std::string_view relative) {
  if (relative.empty() || relative.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  const std::filesystem::path name{relative};
  if (name.has_root_name() || name.has_root_directory()) {
    return std::nullopt;
  }
  for (const auto& component : name) {
    if (component == "..") {
      return std::nullopt;
    }
  }
  // "a/./b" becomes "a/b", while "." and "./" both reduce to "." and are refused.
  const std::filesystem::path normal = name.lexically_normal();
  if (normal.empty() || normal == ".") {
    return std::nullopt;
  }
  return base / normal;
}

}  // namespace engine
