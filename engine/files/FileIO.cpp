#include "engine/files/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string_view>
#include <utility>

#include "engine/files/UniqueFd.h"

namespace engine {
namespace {

UniqueFd openForReading(const std::filesystem::path& file) {
  int fd = -1;
  do {
    fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return UniqueFd{fd};
}

bool isRegularFile(const UniqueFd& fd, struct stat& info) {
  return ::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode);
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Removes the temporary file of an atomic write unless it was renamed into
// place.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!renamed_) {
      ::unlink(path_.c_str());
    }
  }

  [[nodiscard]] const std::string& path() const { return path_; }
  void markRenamed() { renamed_ = true; }

 private:
  std::string path_;
  bool renamed_ = false;
};

constexpr std::string_view kPartialMarker = ".partial-";
constexpr std::size_t kUniqueSuffixLength = 6;  // what mkostemp puts for XXXXXX

// Removes what earlier writes of this target left when their process died
// between creating the temporary file and renaming it.
void removeLeftPartials(const std::filesystem::path& target) {
  const std::string prefix = target.filename().string() + std::string(kPartialMarker);
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() == prefix.size() + kUniqueSuffixLength && name.starts_with(prefix) && it->is_regular_file(ec)) {
      ::unlink(it->path().c_str());
    }
  }
}

void syncFolder(const std::filesystem::path& folder) {
  const std::filesystem::path& name = folder.empty() ? std::filesystem::path{"."} : folder;
  UniqueFd fd{::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (fd.valid()) {
    ::fsync(fd.get());
  }
}

}  // namespace

std::optional<std::string> readWholeFile(const std::filesystem::path& file) {
  return readWholeFile(file, std::numeric_limits<std::size_t>::max());
}

std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::size_t maxBytes) {
  UniqueFd fd = openForReading(file);
  struct stat info {};
  if (!fd.valid() || !isRegularFile(fd, info) || static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    return std::nullopt;
  }
  std::string content;
  content.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return std::nullopt;
    }
    if (count == 0) {
      return content;
    }
    if (static_cast<std::size_t>(count) > maxBytes - content.size()) {
      return std::nullopt;  // it grew past the limit while being read
    }
    content.append(buffer, static_cast<std::size_t>(count));
  }
}

bool writeFileAtomic(const std::filesystem::path& target, std::string_view bytes, const AtomicWriteHooks& hooks) {
  if (!target.has_filename()) {
    return false;
  }
  removeLeftPartials(target);
  std::string pattern =
      (target.parent_path() / (target.filename().string() + std::string(kPartialMarker) + "XXXXXX")).string();
  UniqueFd fd{::mkostemp(pattern.data(), O_CLOEXEC)};
  if (!fd.valid()) {
    return false;
  }
  TemporaryFile temporary{pattern};

  // mkostemp creates the file private (0600); a replaced file keeps the
  // permissions it had.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    ::fchmod(fd.get(), old.st_mode & 07777);
  }

  if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 || !fd.close()) {
    return false;
  }
  if (hooks.beforeRename) {
    hooks.beforeRename();
  }
  if (std::rename(temporary.path().c_str(), target.c_str()) != 0) {
    return false;
  }
  temporary.markRenamed();
  // The new content is in place once rename() returns; syncing the folder
  // only makes the new name survive a power cut, so its failure is not
  // reported as a failed write.
  syncFolder(target.parent_path());
  return true;
}

bool deleteFile(const std::filesystem::path& file) {
  if (::unlink(file.c_str()) == 0) {
    return true;
  }
  return errno == ENOENT || errno == ENOTDIR;
}

bool fileExists(const std::filesystem::path& file) {
  const UniqueFd fd = openForReading(file);
  struct stat info {};
  return fd.valid() && isRegularFile(fd, info);
}

}  // namespace engine
