#include "engine/files/TemporaryFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <utility>

namespace engine {
namespace {

constexpr std::string_view kPartialMarker = ".partial-";
constexpr std::size_t kUniqueSuffixLength = 6;  // what mkostemp puts for XXXXXX
// A cleanup of another writer takes a new file away only in the moment
// between its creation and its lock; a few attempts are more than enough.
constexpr int kCreateAttempts = 8;

enum class Wait { Yes, No };

// True when the lock is taken; false when another holds it (Wait::No) or
// the file system has no locks.
bool lockExclusively(int fd, Wait wait) {
  const int operation = LOCK_EX | (wait == Wait::No ? LOCK_NB : 0);
  int result = -1;
  do {
    result = ::flock(fd, operation);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the name still leads to the file open on fd.
bool nameLeadsTo(const std::string& name, int fd) {
  struct stat named {};
  struct stat open {};
  return ::lstat(name.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 && sameFile(named, open);
}

}  // namespace

TemporaryFile::TemporaryFile(const std::filesystem::path& target) {
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    std::string pattern =
        (target.parent_path() / (target.filename().string() + std::string(kPartialMarker) + "XXXXXX")).string();
    // mkostemp creates the name exclusively, so it never opens a link
    // planted there; O_NOFOLLOW says the same to any open that would.
    UniqueFd fd{::mkostemp(pattern.data(), O_CLOEXEC | O_NOFOLLOW)};
    if (!fd.valid()) {
      return;
    }
    // A cleanup that locked the new file first lets go only once it removed
    // it, and the name then is no longer this file's. Without locks (a file
    // system that has none) no cleanup can take the file either.
    lockExclusively(fd.get(), Wait::Yes);
    if (!nameLeadsTo(pattern, fd.get())) {
      continue;
    }
    path_ = std::move(pattern);
    lock_ = UniqueFd{::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0)};
    if (lock_.valid()) {
      file_ = std::move(fd);
    }
    return;
  }
}

TemporaryFile::~TemporaryFile() {
  if (!path_.empty() && !renamed_) {
    ::unlink(path_.c_str());
  }
}

bool TemporaryFile::closeForWriting() { return file_.close(); }

bool TemporaryFile::renameOnto(const std::filesystem::path& target) {
  if (path_.empty() || std::rename(path_.c_str(), target.c_str()) != 0) {
    return false;
  }
  renamed_ = true;
  return true;
}

void removeLeftPartials(const std::filesystem::path& target) {
  const std::string prefix = target.filename().string() + std::string(kPartialMarker);
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + kUniqueSuffixLength || !name.starts_with(prefix)) {
      continue;
    }
    const std::string path = it->path().string();
    const UniqueFd fd{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY)};
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
      continue;
    }
    // A live writer holds its lock; the name may also have been renamed into
    // place, or removed and taken again, since the folder was read.
    if (lockExclusively(fd.get(), Wait::No) && nameLeadsTo(path, fd.get())) {
      ::unlink(path.c_str());
    }
  }
}

}  // namespace engine
