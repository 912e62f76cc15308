#include "engine/files/Files.h"

#include <system_error>
#include <utility>

#include "engine/files/PathInside.h"

namespace engine {

Files::Files(std::filesystem::path resourceDir, std::filesystem::path documentsDir)
    : resourceDir_(std::move(resourceDir)), documentsDir_(std::move(documentsDir)) {
  // A folder that cannot be created shows up later as failed writes.
  std::error_code ignored;
  std::filesystem::create_directories(documentsDir_, ignored);
}

std::optional<std::filesystem::path> Files::resourcePath(std::string_view relative) const {
  return pathInside(resourceDir_, relative);
}

std::optional<std::filesystem::path> Files::documentsPath(std::string_view relative) const {
  return pathInside(documentsDir_, relative);
}

}  // namespace engine
