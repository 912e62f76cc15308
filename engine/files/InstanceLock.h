#pragma once

#include <filesystem>
#include <string_view>

#include "engine/files/UniqueFd.h"

namespace engine {

enum class InstanceLockState {
  Held,           // this process has the folder to itself
  HeldByAnother,  // another process holds it
  NotPossible,    // no lock file can be made there (no such folder, read-only)
};

// An exclusive lock on the file "<folder>/<name>.lock", held from
// construction for as long as this object lives, so that one process at a
// time works on a folder. It is a flock(): the kernel releases it when the
// process ends, however it ends, and a lock file left behind holds nothing.
class InstanceLock {
 public:
  InstanceLock(const std::filesystem::path& folder, std::string_view name);

  [[nodiscard]] InstanceLockState state() const { return state_; }

 private:
  UniqueFd fd_;
  InstanceLockState state_ = InstanceLockState::NotPossible;
};

}  // namespace engine
