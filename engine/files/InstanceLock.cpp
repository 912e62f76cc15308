#include "engine/files/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace engine {

namespace {

// Not through a link, and never waiting on something that is no file.
constexpr int kOpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

// What a thing that is not a regular file is, in the words of the message.
const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder";
  if (S_ISLNK(mode)) return "it is a symbolic link";
  return "it is not a regular file";
}

bool folderIsReadOnly(const std::filesystem::path& folder) {
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EROFS);
}

}  // namespace

InstanceLock::InstanceLock(const std::filesystem::path& folder, std::string_view name)
    : file_(folder / (std::string(name) + ".lock")) {
  UniqueFd fd{::open(file_.c_str(), O_RDWR | O_CREAT | kOpenFlags, 0644)};
  if (!fd.valid()) {
    explainFailedOpen(folder, errno);
    return;
  }
  lock(std::move(fd));
}

void InstanceLock::lock(UniqueFd fd) {
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return refuse(std::strerror(errno));
  // A FIFO or a device opens without blocking, and is no lock file.
  if (!S_ISREG(info.st_mode)) return refuse(kindOf(info.st_mode));
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      state_ = InstanceLockState::HeldByAnother;
      return;
    }
    return refuse(std::strerror(errno));
  }
  fd_ = std::move(fd);
  state_ = InstanceLockState::Held;
}

void InstanceLock::refuse(std::string reason) {
  state_ = InstanceLockState::Unusable;
  reason_ = std::move(reason);
}

void InstanceLock::explainFailedOpen(const std::filesystem::path& folder, int error) {
  struct stat info {};
  const bool exists = ::lstat(file_.c_str(), &info) == 0;
  // A folder, a link or a socket in the lock file's place (open says
  // EISDIR, ELOOP and ENXIO for them).
  if (exists && !S_ISREG(info.st_mode)) return refuse(kindOf(info.st_mode));
  switch (error) {
    case ENOENT:
    case ENOTDIR: return;  // no such folder: nothing is kept there either
    case EACCES:
    case EPERM:
    case EROFS: {
      // A read-only folder takes none of the app's writes, so running beside
      // another instance there loses nothing.
      if (!exists || error == EROFS || folderIsReadOnly(folder)) return;
      // A lock file this process may read but not write still locks: flock
      // needs no more than an open file.
      UniqueFd readOnly{::open(file_.c_str(), O_RDONLY | kOpenFlags)};
      if (readOnly.valid()) return lock(std::move(readOnly));
      return refuse(std::strerror(errno));
    }
    default: return refuse(std::strerror(error));
  }
}

}  // namespace engine
