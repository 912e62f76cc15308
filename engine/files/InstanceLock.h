#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/files/UniqueFd.h"

namespace engine {

enum class InstanceLockState {
  Held,           // this process has the folder to itself
  HeldByAnother,  // another process holds it
  Unusable,       // the lock file is no regular file this process can lock; reason() says why
  NotPossible,    // no lock file can be made there (no such folder, or a read-only one)
};

// An exclusive lock on the file "<folder>/<name>.lock", held from
// construction for as long as this object lives, so that one process at a
// time works on a folder. It is a flock(): the kernel releases it when the
// process ends, however it ends, and a lock file left behind holds nothing.
// The lock file is never followed through a link nor waited on: a folder, a
// link, a FIFO or any other thing in its place makes the lock Unusable, for
// a lock that cannot be taken must not pass for a folder nobody works on.
class InstanceLock {
 public:
  InstanceLock(const std::filesystem::path& folder, std::string_view name);

  [[nodiscard]] InstanceLockState state() const { return state_; }
  [[nodiscard]] const std::filesystem::path& file() const { return file_; }
  // Why the lock is Unusable, as a person reads it ("it is a folder", "it is
  // a symbolic link", "it is not a regular file" or the system's error text);
  // empty in the other states.
  [[nodiscard]] const std::string& reason() const { return reason_; }

 private:
  void lock(UniqueFd fd);
  void refuse(std::string reason);
  // Where the lock file cannot be opened (`error` is open's errno).
  void explainFailedOpen(const std::filesystem::path& folder, int error);

  std::filesystem::path file_;
  UniqueFd fd_;
  InstanceLockState state_ = InstanceLockState::NotPossible;
  std::string reason_;
};

}  // namespace engine
