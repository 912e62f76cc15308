/*
 * Checks how a program finds its two folders at start: the documents folder, which has to be named
 * when no lookup yields one, and the resource folder, taken from candidates relative to the
 * binary. The fixture moves the process into a temporary folder, where a stray relative write
 * would show, and calls runProgram in-process with a lookup that finds nothing. One test forks and
 * executes the real app instead, because giving up root cannot be undone within the test process.
 * The resource tests build small folder trees and compare paths.
 */
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/shell/Shell.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// No HOME, no XDG_DATA_HOME and no entry in the password database.
const DocumentsLookup kNowhere{[](const char*) { return std::string{}; }, [] { return std::string{}; }};

const ProgramIdentity kDemo{"demo", "1.0", "demo-app", "Demo", "../share/demo", "org.example.demo", ""};

// Runs in the folder, which must be left as it was.
class ProgramWithoutHome : public ::testing::Test {
 protected:
  void SetUp() override {
    // The current folder belongs to the whole process, so it has to be put back for later tests.
    // TearDown does so before `dir` is destroyed.
    old_ = fs::current_path();
    fs::current_path(dir.path());
  }
  void TearDown() override { fs::current_path(old_); }

  int run(std::vector<std::string> args) {
    args.insert(args.begin(), "demo");
    // These pointers lead into the strings of `args`, which must not grow or shrink from here on.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    testing::internal::CaptureStderr();
    const int status = runProgram(
        static_cast<int>(argv.size()), argv.data(), kDemo, [this](Engine&) { started = true; }, kNowhere);
    // Ends the capture begun above, so it has to come before any return.
    errors = testing::internal::GetCapturedStderr();
    return status;
  }

  testsupport::TempDir dir;
  bool started = false;
  std::string errors;

 private:
  fs::path old_;
};

TEST_F(ProgramWithoutHome, RefusesToStartAndWritesNothingIntoTheCurrentFolder) {
  EXPECT_EQ(run({"--headless"}), 2);

  EXPECT_EQ(errors, "demo: no documents folder: set HOME or XDG_DATA_HOME, or pass --data-dir DIR\n");
  EXPECT_FALSE(started);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(ProgramWithoutHome, StartsWithADataDir) {
  EXPECT_EQ(run({"--headless", "--data-dir", (dir / "data").string()}), 0) << errors;

  EXPECT_TRUE(started);
  EXPECT_TRUE(fs::is_directory(dir / "data"));
}

// The app itself, run by an account that has no entry in the password
// database, with neither variable set. Only root can take such an account.
TEST_F(ProgramWithoutHome, TheAppBinaryOfAnAccountWithoutAnEntryRefusesToStart) {
  constexpr uid_t kNoAccount = 54321;
  if (::getuid() != 0 || ::getpwuid(kNoAccount) != nullptr) GTEST_SKIP() << "needs root and a free user id";
  // The app runs here under another user id. Without write access for everyone, the folder would
  // stay empty merely because writing failed, and the last check would prove nothing.
  fs::permissions(dir.path(), fs::perms::all);
  // Beside the folder rather than in it, since the folder has to end up empty.
  const fs::path err = dir / ".." / (dir.path().filename().string() + ".stderr");

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(60);
    // Opened while still root. O_CLOEXEC drops this descriptor at exec, while the copy that dup2
    // makes as descriptor 2 stays open for the app.
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // The user id goes last: once it is changed, the process may no longer set its groups.
    if (errFd < 0 || ::dup2(errFd, 2) < 0 || ::setgroups(0, nullptr) != 0 || ::setgid(kNoAccount) != 0 ||
        ::setuid(kNoAccount) != 0) {
      ::_exit(100);
    }
    ::unsetenv("HOME");
    ::unsetenv("XDG_DATA_HOME");
    ::execl(NIMBREL_APP_BINARY, NIMBREL_APP_BINARY, "--headless", static_cast<char*>(nullptr));
    ::_exit(101);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  std::ifstream in(err);
  const std::string printed{std::istreambuf_iterator<char>(in), {}};
  fs::remove(err);

  // The alarm set in the child survives exec, so an app that hangs dies of a signal and fails
  // here. Exit codes 100 and 101 mean that the app was never started.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2) << printed;
  EXPECT_EQ(printed, "nimbrel: no documents folder: set HOME or XDG_DATA_HOME, or pass --data-dir DIR\n");
  EXPECT_TRUE(fs::is_empty(dir.path())) << "the app wrote into the current folder";
}

// The build's layout (bin/ beside resources/) comes first; an installed
// binary finds its tree relative to its own folder; a file is no tree.
TEST(ResourceDirLookup, TakesTheFirstFolderThatIsThere) {
  struct Case {
    const char* name;
    std::vector<std::string> folders;
    std::vector<std::string> files;
    const char* expected;  // relative to the temporary folder; null for none
  };
  const std::vector<Case> cases{
      {"a build", {"bin", "resources"}, {}, "resources"},
      {"installed", {"usr/bin", "usr/share/demo"}, {}, "usr/share/demo"},
      {"both: the build wins", {"usr/bin", "usr/resources", "usr/share/demo"}, {}, "usr/resources"},
      {"neither", {"usr/bin", "usr/share/other"}, {}, nullptr},
      {"files, not folders", {"usr/bin"}, {"usr/resources", "usr/share/demo"}, nullptr},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    for (const auto& folder : c.folders) fs::create_directories(dir / folder);
    for (const auto& file : c.files) {
      fs::create_directories((dir / file).parent_path());
      std::ofstream(dir / file) << "x";
    }
    // The empty last part gives the path a trailing slash, like the literal folders in the next
    // test.
    const fs::path binary = fs::exists(dir / "bin") ? dir / "bin" : dir / "usr" / "bin";
    const auto found = findResourceDir(resourceDirCandidates(binary / "", "../share/demo"));
    if (c.expected == nullptr) {
      // The message is built only when the expectation fails, so `found` is dereferenced only when
      // it holds a path.
      EXPECT_FALSE(found) << c.name << ": found " << found->string();
    } else {
      ASSERT_TRUE(found) << c.name;
      EXPECT_EQ(*found, (dir / c.expected).lexically_normal()) << c.name;
    }
  }
}

TEST(ResourceDirLookup, ANeverInstalledProgramLooksBesideItsBinaryAlone) {
  // Paths compare part by part, so the candidates must come without "..": /opt/demo/bin/ and
  // ../share/demo give /opt/demo/share/demo.
  EXPECT_EQ(resourceDirCandidates("/opt/demo/bin/", ""), std::vector<fs::path>{"/opt/demo/resources"});
  EXPECT_EQ(resourceDirCandidates("/opt/demo/bin/", "../share/demo"),
            (std::vector<fs::path>{"/opt/demo/resources", "/opt/demo/share/demo"}));
}

}  // namespace
}  // namespace engine
