// Desktop starts of the test shell and of the app on a documents folder whose
// lock file is something else than a regular file: each start refuses,
// naming the lock file and why, so that two windows never work on one
// folder; a read-only folder runs as it always did.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/files/UniqueFd.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr int kCannotBecomeTaker = 100;
constexpr int kCannotRun = 102;  // the binary would not start, as when "nobody" may not reach it

// Who starts the program: this test's user, or one whom folder permissions
// bind (root takes the account "nobody" for that).
enum class Taker { ThisUser, BoundByPermissions };

// A desktop run (the dummy video and audio drivers) of `binary` on `data`
// with `script`, its errors going to `errors`; killed if the test ends first.
class DesktopRun {
 public:
  DesktopRun(const char* binary, const fs::path& data, const fs::path& script, fs::path errors, Taker taker)
      : errors_(std::move(errors)) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string dataDir = data.string();
    const std::string scriptFile = script.string();
    pid_ = ::fork();
    if (pid_ != 0) return;
    const engine::UniqueFd errorsFd{::open(errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666)};
    if (!errorsFd.valid() || ::dup2(errorsFd.get(), 2) < 0) ::_exit(101);
    if (taker == Taker::BoundByPermissions && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      ::_exit(kCannotBecomeTaker);
    }
    ::execl(binary, binary, "--data-dir", dataDir.c_str(), "--script", scriptFile.c_str(), static_cast<char*>(nullptr));
    ::_exit(kCannotRun);
  }
  DesktopRun(const DesktopRun&) = delete;
  DesktopRun& operator=(const DesktopRun&) = delete;
  ~DesktopRun() {
    if (!status_ && pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // Waits, a minute at most, until the run has ended or `sign` (when
  // given) exists: the script's dump, written once the shell is up. A run
  // that hangs fails the test rather than blocking it.
  void waitForEnd(const fs::path& sign = {}) {
    for (int i = 0; i < 6000 && !ended() && (sign.empty() || !fs::exists(sign)); ++i) ::usleep(10'000);
  }

  bool ended() {
    if (status_) return true;
    int raw = 0;
    if (::waitpid(pid_, &raw, WNOHANG) != pid_) return false;
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return true;
  }
  [[nodiscard]] std::optional<int> status() const { return status_; }
  [[nodiscard]] std::string errors() const {
    std::ifstream in(errors_);
    return {std::istreambuf_iterator<char>(in), {}};
  }

 private:
  fs::path errors_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// What stands at the lock file's place in the documents folder.
enum class LockFile { None, Folder, Fifo, LinkToAFile, DanglingLink, LinkToAFolder, HeldByAnother, ReadOnlyFolder };

struct DesktopLockCase {
  const char* name;
  LockFile lockFile;
  Taker taker;
  // The first start's exit status; nothing when it runs.
  std::optional<int> firstStatus;
  // The second start's, while the first runs or after it refused.
  int secondStatus;
  // What a refused start prints; {lock} stands for the lock file, {data}
  // for the documents folder.
  std::string message;
};

void PrintTo(const DesktopLockCase& c, std::ostream* out) { *out << c.name; }

std::string replaced(std::string text, const std::string& key, const std::string& value) {
  for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
    text.replace(at, key.size(), value);
  }
  return text;
}

constexpr fs::perms kReadOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

class DesktopLock : public ::testing::TestWithParam<DesktopLockCase> {
 protected:
  void SetUp() override {
    // The account "nobody" reaches the folders through the test's own, and
    // writes its errors and dumps into `out`.
    fs::permissions(dir.path(), fs::perms::all);
    fs::create_directory(out);
    fs::permissions(out, fs::perms::all);
    fs::create_directory(data);
    fs::permissions(data, fs::perms::all);
    std::ofstream(out / "hold.txt") << "dump " << (out / "started.json").string() << "\nwait 600000\n";
    std::ofstream(out / "quit.txt") << "quit\n";
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(data, fs::perms::owner_all, fs::perm_options::add, ignored);
  }

  void make(LockFile kind) {
    switch (kind) {
      case LockFile::None: break;
      case LockFile::Folder: fs::create_directory(lockFile); break;
      case LockFile::Fifo: ASSERT_EQ(::mkfifo(lockFile.c_str(), 0600), 0); break;
      case LockFile::LinkToAFile:
        std::ofstream(dir / "target.lock") << "";
        fs::create_symlink(dir / "target.lock", lockFile);
        break;
      case LockFile::DanglingLink: fs::create_symlink(dir / "nowhere.lock", lockFile); break;
      case LockFile::LinkToAFolder: fs::create_directory_symlink(out, lockFile); break;
      case LockFile::HeldByAnother:
        held = engine::UniqueFd{::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)};
        ASSERT_EQ(::flock(held.get(), LOCK_EX | LOCK_NB), 0);
        break;
      case LockFile::ReadOnlyFolder: fs::permissions(data, kReadOnlyFolder); break;
    }
  }

  testsupport::TempDir dir;
  const fs::path out = dir / "out";
  const fs::path data = dir / "data";
  const fs::path lockFile = data / "engine_test_shell.lock";
  engine::UniqueFd held;
};

TEST_P(DesktopLock, TwoStartsOnOneFolderNeverBothRunOnALockFileThatCannotBeLocked) {
  const DesktopLockCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(make(c.lockFile));
  const auto kindBefore = fs::symlink_status(lockFile).type();
  const std::string message = replaced(replaced(c.message, "{lock}", lockFile.string()), "{data}", data.string());

  DesktopRun first(NIMBREL_TEST_SHELL, data, out / "hold.txt", out / "first.txt", c.taker);
  first.waitForEnd(out / "started.json");
  if (first.status() == kCannotBecomeTaker) GTEST_SKIP() << "root cannot take an account that permissions bind";
  if (c.taker == Taker::BoundByPermissions && first.status() == kCannotRun) {
    GTEST_SKIP() << "the account nobody cannot run " NIMBREL_TEST_SHELL;
  }
  DesktopRun second(NIMBREL_TEST_SHELL, data, out / "quit.txt", out / "second.txt", c.taker);
  second.waitForEnd();

  if (c.firstStatus) {
    ASSERT_TRUE(first.ended()) << "the first start runs";
    EXPECT_EQ(first.status(), c.firstStatus) << first.errors();
    EXPECT_EQ(first.errors(), message);
    EXPECT_FALSE(fs::exists(out / "started.json")) << "a refused start runs no script";
  } else {
    EXPECT_FALSE(first.ended()) << "the first start ended: " << first.errors();
  }
  ASSERT_TRUE(second.ended()) << "the second start hangs";
  EXPECT_EQ(second.status(), c.secondStatus) << second.errors();
  if (c.secondStatus != 0) {
    EXPECT_EQ(second.errors(),
              c.firstStatus ? message : "engine_test_shell: already running on " + data.string() + "\n");
  }
  if (c.lockFile != LockFile::None) {
    EXPECT_EQ(fs::symlink_status(lockFile).type(), kindBefore) << "the lock file's place is left as it was";
  }
  EXPECT_FALSE(fs::exists(dir / "nowhere.lock")) << "a link is not followed";
}

const std::string kRefused = "engine_test_shell: cannot lock {lock}: ";

INSTANTIATE_TEST_SUITE_P(
    Table, DesktopLock,
    ::testing::Values(
        DesktopLockCase{"ARegularFile", LockFile::None, Taker::ThisUser, std::nullopt, 3, ""},
        DesktopLockCase{"Folder", LockFile::Folder, Taker::ThisUser, 4, 4, kRefused + "it is a folder\n"},
        DesktopLockCase{"Fifo", LockFile::Fifo, Taker::ThisUser, 4, 4, kRefused + "it is not a regular file\n"},
        DesktopLockCase{"LinkToAFile", LockFile::LinkToAFile, Taker::ThisUser, 4, 4,
                        kRefused + "it is a symbolic link\n"},
        DesktopLockCase{"DanglingLink", LockFile::DanglingLink, Taker::ThisUser, 4, 4,
                        kRefused + "it is a symbolic link\n"},
        DesktopLockCase{"LinkToAFolder", LockFile::LinkToAFolder, Taker::ThisUser, 4, 4,
                        kRefused + "it is a symbolic link\n"},
        DesktopLockCase{"HeldByAnotherProcess", LockFile::HeldByAnother, Taker::ThisUser, 3, 3,
                        "engine_test_shell: already running on {data}\n"},
        // Nothing is written there, so both run without a lock, as before.
        DesktopLockCase{"ReadOnlyFolder", LockFile::ReadOnlyFolder, Taker::BoundByPermissions, std::nullopt, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The app names the lock file after itself, and a refused start writes
// nothing into the folder: no settings, no practice record.
TEST(AppDesktopLock, ALockFileThatIsAFolderStopsTheAppBeforeItWritesAnything) {
  testsupport::TempDir dir;
  const fs::path data = dir / "data";
  fs::create_directories(data / "nimbrel.lock");
  std::ofstream(dir / "quit.txt") << "wait 500\nquit\n";

  DesktopRun first(NIMBREL_APP_BINARY, data, dir / "quit.txt", dir / "first.txt", Taker::ThisUser);
  DesktopRun second(NIMBREL_APP_BINARY, data, dir / "quit.txt", dir / "second.txt", Taker::ThisUser);
  first.waitForEnd();
  second.waitForEnd();

  const std::string message = "nimbrel: cannot lock " + (data / "nimbrel.lock").string() + ": it is a folder\n";
  for (DesktopRun* run : {&first, &second}) {
    ASSERT_TRUE(run->ended());
    EXPECT_EQ(run->status(), 4) << run->errors();
    EXPECT_EQ(run->errors(), message);
  }
  std::vector<fs::path> entries;
  for (const auto& entry : fs::directory_iterator(data)) entries.push_back(entry.path().filename());
  EXPECT_EQ(entries, std::vector<fs::path>{"nimbrel.lock"});
}

}  // namespace
