#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/files/InstanceLock.h"
#include "support/OddFiles.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// What a lock taken in a child process finds, as its exit status.
InstanceLockState stateInAnotherProcess(const fs::path& folder) {
  const pid_t child = ::fork();
  if (child == 0) _exit(static_cast<int>(InstanceLock(folder, "prog").state()));
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  return static_cast<InstanceLockState>(WEXITSTATUS(status));
}

TEST(InstanceLock, OneProcessAtATimeHoldsAFolder) {
  testsupport::TempDir dir;
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  std::optional<InstanceLock> first(std::in_place, dir / "a", "prog");
  EXPECT_EQ(first->state(), InstanceLockState::Held);
  EXPECT_EQ(first->file(), dir / "a" / "prog.lock");
  EXPECT_EQ(first->reason(), "");
  EXPECT_TRUE(fs::is_regular_file(dir / "a" / "prog.lock"));
  EXPECT_EQ(stateInAnotherProcess(dir / "a"), InstanceLockState::HeldByAnother);
  EXPECT_EQ(InstanceLock(dir / "a", "prog").state(), InstanceLockState::HeldByAnother) << "also within a process";
  EXPECT_EQ(stateInAnotherProcess(dir / "b"), InstanceLockState::Held) << "another folder is free";
  EXPECT_EQ(InstanceLock(dir / "a", "other").state(), InstanceLockState::Held) << "so is another program";
  first.reset();
  EXPECT_EQ(stateInAnotherProcess(dir / "a"), InstanceLockState::Held) << "the file left behind holds nothing";
}

// What stands at "<folder>/prog.lock" when a start takes the lock.
enum class LockFile {
  Folder,
  Fifo,
  Socket,
  LinkToAFile,
  DanglingLink,
  LinkToAFolder,
  LinkToAFifo,
  HeldByAnother,            // a regular file another process holds
  ReadOnlyFolder,           // no lock file, and the folder takes none
  ReadOnlyFolderWithAFile,  // one this user may not write, in a read-only folder
  ReadableOnly,             // a file this user may read but not write
  ReadableOnlyAndHeld,      // the same, held by another process
  Unreadable,               // a file this user may neither read nor write
  NoFolder,
};

// Who takes the lock: this test's user, or one whom folder and file
// permissions bind (root takes the account "nobody" for that).
enum class Taker { ThisUser, BoundByPermissions };

struct LockCase {
  const char* name;
  LockFile lockFile;
  Taker taker;
  InstanceLockState state;
  const char* reason;
};

void PrintTo(const LockCase& c, std::ostream* out) { *out << c.name; }

constexpr uid_t kNobody = 65534;
constexpr fs::perms kReadOnlyFile = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms kReadOnlyFolder =
    kReadOnlyFile | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

// What a child process found: the state of a first lock, that of a second
// one taken while the first is held, and the first one's reason.
struct Taken {
  bool asTaker = true;  // false: the child could not become the taker
  int first = -1;
  int second = -1;
  std::string reason;
};

// Takes two locks on the folder in a child process, the second while the
// first is held; nothing when the child fails.
std::optional<Taken> takeTwiceInAChild(const fs::path& folder, Taker taker) {
  int ends[2];
  if (::pipe(ends) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    if (taker == Taker::BoundByPermissions && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      _exit(100);
    }
    const InstanceLock first(folder, "prog");
    const InstanceLock second(folder, "prog");
    const std::string report = std::to_string(static_cast<int>(first.state())) + " " +
                               std::to_string(static_cast<int>(second.state())) + " " + first.reason();
    const bool written = ::write(ends[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    _exit(written ? 0 : 101);
  }
  ::close(ends[1]);
  std::string report;
  char buffer[256];
  for (ssize_t got = 0; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;) report.append(buffer, buffer + got);
  ::close(ends[0]);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return std::nullopt;
  if (WEXITSTATUS(status) == 100) return Taken{.asTaker = false};
  if (WEXITSTATUS(status) != 0) return std::nullopt;
  Taken taken;
  std::istringstream in(report);
  in >> taken.first >> taken.second;
  std::getline(in >> std::ws, taken.reason);
  return taken;
}

class LockFileKinds : public ::testing::TestWithParam<LockCase> {
 protected:
  void SetUp() override {
    // The account "nobody" reaches the folders through the test's own.
    fs::permissions(dir.path(), fs::perms::all);
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::all);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
  }

  // Puts the case's thing in the lock file's place.
  void make(LockFile kind) {
    switch (kind) {
      case LockFile::Folder: fs::create_directory(lockFile); break;
      case LockFile::Fifo: testsupport::oddfiles::makeFifo(lockFile); break;
      case LockFile::Socket: testsupport::oddfiles::makeSocket(lockFile); break;
      case LockFile::LinkToAFile:
        std::ofstream(dir / "target.lock") << "";
        fs::create_symlink(dir / "target.lock", lockFile);
        break;
      case LockFile::DanglingLink: fs::create_symlink(dir / "nowhere.lock", lockFile); break;
      case LockFile::LinkToAFolder: fs::create_directory_symlink(dir.path(), lockFile); break;
      case LockFile::LinkToAFifo: testsupport::oddfiles::makeLinkToFifo(lockFile); break;
      case LockFile::HeldByAnother: held.emplace(folder, "prog"); break;
      case LockFile::ReadOnlyFolder: fs::permissions(folder, kReadOnlyFolder); break;
      case LockFile::ReadOnlyFolderWithAFile:
        std::ofstream(lockFile) << "";
        fs::permissions(lockFile, kReadOnlyFile);
        fs::permissions(folder, kReadOnlyFolder);
        break;
      case LockFile::ReadableOnly:
      case LockFile::ReadableOnlyAndHeld:
        std::ofstream(lockFile) << "";
        fs::permissions(lockFile, kReadOnlyFile);
        if (kind == LockFile::ReadableOnlyAndHeld) {
          // Held through a descriptor of its own, whatever this user may write.
          heldFd = UniqueFd{::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC)};
          ASSERT_EQ(::flock(heldFd.get(), LOCK_EX | LOCK_NB), 0) << std::strerror(errno);
        }
        break;
      case LockFile::Unreadable:
        std::ofstream(lockFile) << "";
        fs::permissions(lockFile, fs::perms::none);
        break;
      case LockFile::NoFolder: fs::remove(folder); break;
    }
  }

  testsupport::TempDir dir;
  const fs::path folder = dir / "docs";
  const fs::path lockFile = folder / "prog.lock";
  std::optional<InstanceLock> held;
  UniqueFd heldFd;
};

TEST_P(LockFileKinds, LockOnlyARegularFileAndNeverLetTwoHoldIt) {
  const LockCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(make(c.lockFile));
  const auto kindBefore = fs::symlink_status(lockFile).type();
  const auto taken = takeTwiceInAChild(folder, c.taker);
  ASSERT_TRUE(taken) << "the child failed";
  if (!taken->asTaker) GTEST_SKIP() << "root cannot take an account that permissions bind";

  EXPECT_EQ(taken->first, static_cast<int>(c.state));
  EXPECT_EQ(taken->reason, c.reason);
  // Two starts on one folder never both hold it; where no lock file can be
  // made, both run as before.
  const InstanceLockState second = c.state == InstanceLockState::Held ? InstanceLockState::HeldByAnother : c.state;
  EXPECT_EQ(taken->second, static_cast<int>(second)) << "a second start while the first runs";
  EXPECT_EQ(fs::symlink_status(lockFile).type(), kindBefore) << "the lock file's place is left as it was";
  EXPECT_FALSE(fs::exists(dir / "nowhere.lock")) << "a link is not followed";
}

INSTANTIATE_TEST_SUITE_P(
    Table, LockFileKinds,
    ::testing::Values(
        LockCase{"Folder", LockFile::Folder, Taker::ThisUser, InstanceLockState::Unusable, "it is a folder"},
        LockCase{"Fifo", LockFile::Fifo, Taker::ThisUser, InstanceLockState::Unusable, "it is not a regular file"},
        LockCase{"Socket", LockFile::Socket, Taker::ThisUser, InstanceLockState::Unusable, "it is not a regular file"},
        LockCase{"LinkToAFile", LockFile::LinkToAFile, Taker::ThisUser, InstanceLockState::Unusable,
                 "it is a symbolic link"},
        LockCase{"DanglingLink", LockFile::DanglingLink, Taker::ThisUser, InstanceLockState::Unusable,
                 "it is a symbolic link"},
        LockCase{"LinkToAFolder", LockFile::LinkToAFolder, Taker::ThisUser, InstanceLockState::Unusable,
                 "it is a symbolic link"},
        LockCase{"LinkToAFifo", LockFile::LinkToAFifo, Taker::ThisUser, InstanceLockState::Unusable,
                 "it is a symbolic link"},
        LockCase{"HeldByAnother", LockFile::HeldByAnother, Taker::ThisUser, InstanceLockState::HeldByAnother, ""},
        LockCase{"ReadOnlyFolder", LockFile::ReadOnlyFolder, Taker::BoundByPermissions, InstanceLockState::NotPossible,
                 ""},
        LockCase{"ReadOnlyFolderWithAFile", LockFile::ReadOnlyFolderWithAFile, Taker::BoundByPermissions,
                 InstanceLockState::NotPossible, ""},
        LockCase{"ReadableOnly", LockFile::ReadableOnly, Taker::BoundByPermissions, InstanceLockState::Held, ""},
        LockCase{"ReadableOnlyAndHeld", LockFile::ReadableOnlyAndHeld, Taker::BoundByPermissions,
                 InstanceLockState::HeldByAnother, ""},
        LockCase{"Unreadable", LockFile::Unreadable, Taker::BoundByPermissions, InstanceLockState::Unusable,
                 "Permission denied"},
        LockCase{"NoFolder", LockFile::NoFolder, Taker::ThisUser, InstanceLockState::NotPossible, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
