#include "engine/files/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <utility>

namespace engine {

InstanceLock::InstanceLock(const std::filesystem::path& folder, std::string_view name) {
  const std::filesystem::path file = folder / (std::string(name) + ".lock");
  // Not through a link, and never waiting on something that is no file.
  UniqueFd fd{::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644)};
  struct stat info {};
  if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) state_ = InstanceLockState::HeldByAnother;
    return;
  }
  fd_ = std::move(fd);
  state_ = InstanceLockState::Held;
}

}  // namespace engine
