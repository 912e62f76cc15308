/*
 * Checks that a lock on a folder and program name has one holder at a time, across processes as
 * well as within one. The parent holds a lock while forked children try for the same or another
 * folder and report the state they got through their exit status.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "engine/files/InstanceLock.h"
#include "support/TempDir.h"

namespace engine {
namespace {

// What a lock taken in a child process finds, as its exit status.
InstanceLockState stateInAnotherProcess(const std::filesystem::path& folder) {
  const pid_t child = ::fork();
  // _exit ends the child at once, so it neither runs the rest of the tests nor the parent's exit
  // handlers. The state survives the trip only while its enum values fit in the 8 bits of an exit
  // status.
  if (child == 0) _exit(static_cast<int>(InstanceLock(folder, "prog").state()));
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  return static_cast<InstanceLockState>(WEXITSTATUS(status));
}

TEST(InstanceLock, OneProcessAtATimeHoldsAFolder) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir / "a");
  std::filesystem::create_directories(dir / "b");
  // Held in an optional so that reset() can release the lock in the middle of the test.
  std::optional<InstanceLock> first(std::in_place, dir / "a", "prog");
  EXPECT_EQ(first->state(), InstanceLockState::Held);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "a" / "prog.lock"));
  EXPECT_EQ(stateInAnotherProcess(dir / "a"), InstanceLockState::HeldByAnother);
  EXPECT_EQ(InstanceLock(dir / "a", "prog").state(), InstanceLockState::HeldByAnother) << "also within a process";
  EXPECT_EQ(stateInAnotherProcess(dir / "b"), InstanceLockState::Held) << "another folder is free";
  EXPECT_EQ(InstanceLock(dir / "a", "other").state(), InstanceLockState::Held) << "so is another program";
  first.reset();
  EXPECT_EQ(stateInAnotherProcess(dir / "a"), InstanceLockState::Held) << "the file left behind holds nothing";
}

TEST(InstanceLock, IsNotPossibleWhereNoLockFileCanBeMade) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir / "folder" / "prog.lock");
  // The link's target does not exist. Opening the lock file through the link would create it,
  // which the last check rules out.
  std::filesystem::create_symlink(dir / "elsewhere", dir / "link.lock");
  EXPECT_EQ(InstanceLock(dir / "missing", "prog").state(), InstanceLockState::NotPossible);
  EXPECT_EQ(InstanceLock(dir / "folder", "prog").state(), InstanceLockState::NotPossible);
  EXPECT_EQ(InstanceLock(dir.path(), "link").state(), InstanceLockState::NotPossible);
  EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));
}

}  // namespace
}  // namespace engine
