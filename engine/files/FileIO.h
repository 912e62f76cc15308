#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The whole content of a regular file, bytes as they are; nullopt when it
// cannot be opened or read.
std::optional<std::string> readWholeFile(const std::filesystem::path& file);

// The same, and nullopt for a file of more than maxBytes, which is refused
// by its size before anything is read.
std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::size_t maxBytes);

struct AtomicWriteHooks {
  // Called once the new bytes are durable in the temporary file and before
  // it is renamed over the target.
  std::function<void()> beforeRename;
};

// Replaces target with bytes so that, even if the process dies midway, the
// target holds either its old content or the new one, never a mix. On
// failure the target is left untouched and no temporary file remains. The
// new bytes go first to "<target>.partial-XXXXXX" beside it; a write also
// removes such files that a process killed in mid-write left behind.
bool writeFileAtomic(const std::filesystem::path& target, std::string_view bytes, const AtomicWriteHooks& hooks = {});

// True when no file is left at the path, including when there was none.
bool deleteFile(const std::filesystem::path& file);

// True for a regular file that can be opened for reading.
bool fileExists(const std::filesystem::path& file);

}  // namespace engine
