#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// The two folders the app reads and writes: read-only resources shipped with
// it, and the user's documents (settings, progress), which it creates.
class Files {
 public:
  Files(std::filesystem::path resourceDir, std::filesystem::path documentsDir);

  [[nodiscard]] const std::filesystem::path& resourceDir() const { return resourceDir_; }
  [[nodiscard]] const std::filesystem::path& documentsDir() const { return documentsDir_; }

  // The file a relative name refers to, or nullopt when the name could
  // reach outside the folder (see pathInside).
  [[nodiscard]] std::optional<std::filesystem::path> resourcePath(std::string_view relative) const;
  [[nodiscard]] std::optional<std::filesystem::path> documentsPath(std::string_view relative) const;

 private:
  std::filesystem::path resourceDir_;
  std::filesystem::path documentsDir_;
};

}  // namespace engine
