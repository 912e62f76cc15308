/*
 * Tests writeFileAtomic, which puts the new bytes in a temporary file beside the target and then
 * renames it into place, so that a reader finds either the old content or the new. The tests look
 * at the folder before, during and after a write; the beforeRename hook gives the view from the
 * middle. Forked children stand in for processes that die, run into a size limit or save at the
 * same time, and report back through their exit status. Each test works in a scratch folder of its
 * own, where entriesOf shows any temporary file left behind.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/files/FileIO.h"
#include "engine/files/UniqueFd.h"
#include "support/OddFiles.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace oddfiles = testsupport::oddfiles;

namespace fs = std::filesystem;

// Lists bare names, without going into subfolders. They are sorted because directory_iterator
// promises no order, and the tests compare whole lists.
std::vector<fs::path> entriesOf(const fs::path& folder) {
  std::vector<fs::path> entries;
  for (const auto& entry : fs::directory_iterator(folder)) {
    entries.push_back(entry.path().filename());
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

// Three MiB that repeat only every 251 bytes. As 251 is prime, the pattern never lines up with
// blocks of a power of two, so a lost or shifted block changes the content: byte 0 is 0, byte 1 is
// 7919 % 251 = 138, and byte 4096 differs from byte 0. The zero bytes in it also show up any code
// that treats the content as a C string.
std::string bigContent() {
  std::string bytes(3 * 1024 * 1024, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<char>((i * 7919) % 251);
  }
  return bytes;
}

TEST(WriteFileAtomic, CreatesANewFileAndLeavesNothingElse) {
  const testsupport::TempDir scratch;

  ASSERT_TRUE(writeFileAtomic(scratch / "settings.json", "{\"volume\": 3}"));

  EXPECT_EQ(readWholeFile(scratch / "settings.json"), "{\"volume\": 3}");
  EXPECT_EQ(entriesOf(scratch.path()), std::vector<fs::path>{"settings.json"});
}

// A write that leaves the folder unsynced is the same atomic write otherwise.
class WriteFileAtomicAfterAPowerCut : public ::testing::TestWithParam<AfterAPowerCut> {};

TEST_P(WriteFileAtomicAfterAPowerCut, CreatesAndReplacesTheFileWholeAndLeavesNothingElse) {
  const testsupport::TempDir scratch;
  ASSERT_TRUE(writeFileAtomic(scratch / "settings.json", "{\"volume\": 3}", {}, GetParam()));
  EXPECT_EQ(readWholeFile(scratch / "settings.json"), "{\"volume\": 3}");
  // The second content is shorter, 2 bytes after 13, so a file overwritten in place without being
  // cut would keep a tail of the old one.
  ASSERT_TRUE(writeFileAtomic(scratch / "settings.json", "{}", {}, GetParam()));
  EXPECT_EQ(readWholeFile(scratch / "settings.json"), "{}");
  EXPECT_EQ(entriesOf(scratch.path()), std::vector<fs::path>{"settings.json"});
}

INSTANTIATE_TEST_SUITE_P(Kinds, WriteFileAtomicAfterAPowerCut,
                         ::testing::Values(AfterAPowerCut::NewNameStays, AfterAPowerCut::NewNameMayBeLost),
                         [](const auto& c) {
                           return c.param == AfterAPowerCut::NewNameStays ? "NewNameStays" : "NewNameMayBeLost";
                         });

TEST(WriteFileAtomic, ReplacesOldContentWithLargeBinaryContent) {
  const testsupport::TempDir scratch;
  ASSERT_TRUE(writeFileAtomic(scratch / "progress.bin", std::string(100000, 'x')));
  const std::string bytes = bigContent();

  ASSERT_TRUE(writeFileAtomic(scratch / "progress.bin", bytes));

  EXPECT_EQ(readWholeFile(scratch / "progress.bin"), bytes);
  EXPECT_EQ(entriesOf(scratch.path()), std::vector<fs::path>{"progress.bin"});
}

TEST(WriteFileAtomic, ReplacedFileKeepsItsPermissions) {
  const testsupport::TempDir scratch;
  ASSERT_TRUE(writeFileAtomic(scratch / "settings.json", "old"));
  // The file put in place by the rename is a new one, so the old mode has to be carried over to
  // it. The group's read bit tells a mode that was carried over from one that is merely private to
  // the owner.
  fs::permissions(scratch / "settings.json", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  ASSERT_TRUE(writeFileAtomic(scratch / "settings.json", "new"));

  EXPECT_EQ(fs::status(scratch / "settings.json").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(WriteFileAtomic, NewBytesAreCompleteBesideTheUntouchedTargetBeforeRename) {
  const testsupport::TempDir scratch;
  ASSERT_TRUE(writeFileAtomic(scratch / "settings.json", "old"));
  int calls = 0;
  std::vector<fs::path> entriesAtHook;
  std::optional<std::string> targetAtHook;
  std::optional<std::string> temporaryAtHook;

  // The hook runs inside the call, so it only collects what it sees and the checks follow after
  // the return; a fatal assertion in the lambda would leave just the lambda.
  const bool written = writeFileAtomic(scratch / "settings.json", "new content", {.beforeRename = [&] {
                                         ++calls;
                                         entriesAtHook = entriesOf(scratch.path());
                                         targetAtHook = readWholeFile(scratch / "settings.json");
                                         for (const auto& name : entriesAtHook) {
                                           // The temporary's suffix is not known beforehand, so
                                           // whatever is not the target is taken for it. The check
                                           // for exactly two entries makes that sound.
                                           if (name != "settings.json") {
                                             temporaryAtHook = readWholeFile(scratch / name);
                                           }
                                         }
                                       }});

  ASSERT_TRUE(written);
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(entriesAtHook.size(), 2u);
  EXPECT_EQ(targetAtHook, "old");
  EXPECT_EQ(temporaryAtHook, "new content");
  EXPECT_EQ(readWholeFile(scratch / "settings.json"), "new content");
}

TEST(WriteFileAtomic, ProcessDyingBeforeRenameLeavesOldFileWhole) {
  const testsupport::TempDir scratch;
  const std::string old = bigContent();
  ASSERT_TRUE(writeFileAtomic(scratch / "progress.bin", old));

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // _exit ends the child on the spot, with no destructors run, so neither writeFileAtomic nor
    // the child's copy of scratch gets to clean up, much as in a crash.
    writeFileAtomic(scratch / "progress.bin", "replacement", {.beforeRename = [] { _exit(0); }});
    _exit(1);  // the hook never ran
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // Only the hook exits with 0. A write that came back, whether it succeeded or failed, ends in
  // the _exit(1) after it.
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the child returned instead of dying in the hook";

  EXPECT_EQ(readWholeFile(scratch / "progress.bin"), old);
}

TEST(WriteFileAtomic, TheNextWriteRemovesWhatKilledWritesLeftAndNothingElse) {
  const testsupport::TempDir scratch;
  for (int i = 0; i < 3; ++i) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // SIGKILL cannot be caught, so the finished temporary stays behind under its own name. The
      // parent checks WIFSIGNALED to be sure that the child died here and did not reach _exit(1).
      writeFileAtomic(scratch / "settings.json", "torn", {.beforeRename = [] { ::kill(::getpid(), SIGKILL); }});
      _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
  }
  // Each killed write takes away what the one before it left.
  ASSERT_EQ(entriesOf(scratch.path()).size(), 1u);
  ASSERT_TRUE(entriesOf(scratch.path())[0].string().starts_with("settings.json.partial-"));
  // Files of the user's that only look alike stay.
  for (const char* keep : {"settings.json.backup", "settings.json.partial-1234567", "other.json.partial-abcdef"}) {
    // Each name misses the pattern in one way: the first has no "partial-" part, the second has
    // seven characters after it where a temporary has six, and the third belongs to another
    // target.
    ASSERT_TRUE(writeFileAtomic(scratch / keep, "mine"));
  }

  ASSERT_TRUE(writeFileAtomic(scratch / "settings.json", "whole"));

  EXPECT_EQ(entriesOf(scratch.path()),
            (std::vector<fs::path>{"other.json.partial-abcdef", "settings.json", "settings.json.backup",
                                   "settings.json.partial-1234567"}));
  EXPECT_EQ(readWholeFile(scratch / "settings.json"), "whole");
}

TEST(WriteFileAtomic, TheTemporaryFileOfALiveWriterIsKept) {
  const testsupport::TempDir scratch;
  // Another process halfway through its write holds its file locked.
  const fs::path theirs = scratch / "settings.json.partial-Ab12Cd";
  // The name has the form of a temporary of settings.json, with six characters at the end, so only
  // the lock taken below can keep the next write from removing it.
  ASSERT_TRUE(writeFileAtomic(theirs, "half a save"));
  // An flock belongs to the open file and not to the process, so a second open of the same path
  // meets the lock even from within this process. That lets the test play the other writer without
  // a fork, and a read-only descriptor is enough for it.
  UniqueFd writer{::open(theirs.c_str(), O_RDONLY | O_CLOEXEC)};
  ASSERT_EQ(::flock(writer.get(), LOCK_EX), 0);

  ASSERT_TRUE(writeFileAtomic(scratch / "settings.json", "mine"));

  EXPECT_EQ(entriesOf(scratch.path()), (std::vector<fs::path>{"settings.json", "settings.json.partial-Ab12Cd"}));
  // Closing the only descriptor gives up the lock, as the kernel does for a process that dies, and
  // the same file now counts as a leftover.
  writer.close();  // it died
  ASSERT_TRUE(writeFileAtomic(scratch / "settings.json", "mine again"));
  EXPECT_EQ(entriesOf(scratch.path()), std::vector<fs::path>{"settings.json"});
}

// One save of one writer: a header naming them, and filler that follows
// from it, so that a read can tell a whole save from a torn one.
std::string saveOf(int writer, int save) {
  std::string bytes = std::to_string(writer) + " " + std::to_string(save) + "\n";
  // Pads the header to 16 KiB with one letter: writer 1, save 3 gives (7 + 3) % 26 = 10, so 'k'.
  // Two writers can share a letter, as writer 0's save 7 and writer 1's save 0 do, and then the
  // header tells them apart.
  bytes.resize(16384, static_cast<char>('a' + (writer * 7 + save) % 26));
  return bytes;
}

// Reads writer and save from the header, builds that save anew and compares every byte. A missing
// file, an unreadable header, a short file or a mix of two saves all give false.
bool isWholeSave(const std::optional<std::string>& bytes) {
  int writer = -1;
  int save = -1;
  return bytes && std::sscanf(bytes->c_str(), "%d %d", &writer, &save) == 2 && *bytes == saveOf(writer, save);
}

TEST(WriteFileAtomic, ProcessesSavingTheSameFileTogetherLoseNoSave) {
  const testsupport::TempDir scratch;
  const fs::path target = scratch / "settings.json";
  constexpr int kWriters = 4;
  constexpr int kSaves = 150;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::alarm(60);
      int failed = 0;
      int torn = 0;
      for (int s = 0; s < kSaves; ++s) {
        // Each write also clears away leftovers while the other writers have temporaries of their
        // own in the folder, so a live one removed by mistake would show up as a failed save.
        failed += writeFileAtomic(target, saveOf(w, s)) ? 0 : 1;
        // Another writer may have replaced the file since the save above, so the read has to be
        // whole but need not be this writer's own.
        torn += isWholeSave(readWholeFile(target)) ? 0 : 1;
      }
      std::fprintf(stderr, "writer %d: %d of %d saves failed, %d reads torn\n", w, failed, kSaves, torn);
      // The two results are separate bits, so an exit status of 3 means both failed saves and torn
      // reads.
      _exit((failed > 0 ? 1 : 0) | (torn > 0 ? 2 : 0));
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child's alarm ends it with SIGALRM after 60 seconds, which WIFEXITED reports as false. A
    // stuck writer therefore fails the test instead of blocking waitpid for good.
    ASSERT_TRUE(WIFEXITED(status)) << "a writer hung or crashed";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: saves failed, 2: torn reads";
  }

  // Which writer comes last is left open, so any whole save will do.
  EXPECT_TRUE(isWholeSave(readWholeFile(target)));
  EXPECT_EQ(entriesOf(scratch.path()), std::vector<fs::path>{"settings.json"});
}

TEST(WriteFileAtomic, WriteFailingMidwayKeepsTheOldFileAndRemovesTheTemporary) {
  const testsupport::TempDir scratch;
  ASSERT_TRUE(writeFileAtomic(scratch / "progress.bin", "old"));

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A file size limit makes write() fail with EFBIG, whoever the user is.
    std::signal(SIGXFSZ, SIG_IGN);
    // The limit is set in the child alone, as it would also bind the parent's later writes. 4096
    // bytes fit and the 3 MiB do not, so the failure comes after part of the content is written.
    // With SIGXFSZ left at its default, the signal would kill the child before write() could
    // return the error.
    const rlimit limit{.rlim_cur = 4096, .rlim_max = 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    // Turned round on purpose: the child exits with 0 when the write reports failure.
    _exit(writeFileAtomic(scratch / "progress.bin", bigContent()) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write past the size limit reported success";

  EXPECT_EQ(readWholeFile(scratch / "progress.bin"), "old");
  EXPECT_EQ(entriesOf(scratch.path()), std::vector<fs::path>{"progress.bin"});
}

// A target that has to be refused. prepare sets it up in the empty scratch folder; it is a plain
// function pointer, so the lambdas given for it cannot capture anything.
struct FailingWrite {
  std::string_view label;
  void (*prepare)(const fs::path& folder);
  std::string_view target;  // relative to the scratch folder
};

// GoogleTest finds this by its name and shows the label in its messages instead of the raw bytes
// of the struct.
void PrintTo(const FailingWrite& c, std::ostream* out) { *out << c.label; }

class WriteFileAtomicFails : public ::testing::TestWithParam<FailingWrite> {};

TEST_P(WriteFileAtomicFails, ReturnsFalseAndLeavesNoTrace) {
  const testsupport::TempDir scratch;
  GetParam().prepare(scratch.path());
  // Taken after prepare, so that the target itself and what it links to count as already there.
  const auto before = entriesOf(scratch.path());

  // symlink_status does not follow links, so for the link cases this is the kind of the link
  // itself; a link swapped for a regular file would be noticed. For a missing path it gives
  // not_found and does not throw.
  const auto kindBefore = fs::symlink_status(scratch / GetParam().target).type();

  EXPECT_FALSE(writeFileAtomic(scratch / GetParam().target, "new"));

  EXPECT_EQ(entriesOf(scratch.path()), before);
  EXPECT_EQ(fs::symlink_status(scratch / GetParam().target).type(), kindBefore) << "the target was replaced";
  // entriesOf does not look into subfolders, so a temporary left inside the target folder needs a
  // check of its own. is_directory follows links, which brings in the case of a link to a folder
  // as well.
  if (fs::is_directory(scratch / "target")) {
    EXPECT_TRUE(fs::is_empty(scratch / "target"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, WriteFileAtomicFails,
    ::testing::Values(
        FailingWrite{"FolderMissing", [](const fs::path&) {}, "missing/settings.json"},
        FailingWrite{"TargetIsAFolder", [](const fs::path& folder) { fs::create_directory(folder / "target"); },
                     "target"},
        FailingWrite{"NoFileName", [](const fs::path& folder) { fs::create_directory(folder / "target"); }, "target/"},
        FailingWrite{"TargetIsAFifo", [](const fs::path& folder) { oddfiles::makeFifo(folder / "target"); }, "target"},
        // stands for a device node, which a test cannot make unprivileged
        FailingWrite{"TargetIsASocket", [](const fs::path& folder) { oddfiles::makeSocket(folder / "target"); },
                     "target"},
        FailingWrite{"TargetLinksToAFifo", [](const fs::path& folder) { oddfiles::makeLinkToFifo(folder / "target"); },
                     "target"},
        FailingWrite{"TargetLinksToAFolder",
                     [](const fs::path& folder) {
                       // The link's text is relative and is resolved from the folder that holds
                       // the link, so it leads to the folder made just before.
                       fs::create_directory(folder / "folder");
                       fs::create_directory_symlink("folder", folder / "target");
                     },
                     "target"},
        FailingWrite{"TargetLinksNowhere",
                     [](const fs::path& folder) { fs::create_symlink("gone.json", folder / "target"); }, "target"}),
    [](const auto& c) { return std::string{c.param.label}; });

TEST(WriteFileAtomic, ALinkToARegularFileStaysALinkAndTheFileItLeadsToIsReplaced) {
  const testsupport::TempDir scratch;
  fs::create_directory(scratch / "real");
  ASSERT_TRUE(writeFileAtomic(scratch / "real" / "settings.json", "old"));
  // The link is relative to its own folder, not to the working directory, so the write has to
  // resolve it from there to find the real file.
  fs::create_symlink("real/settings.json", scratch / "settings.json");

  ASSERT_TRUE(writeFileAtomic(scratch / "settings.json", "new"));

  EXPECT_TRUE(fs::is_symlink(scratch / "settings.json"));
  EXPECT_EQ(readWholeFile(scratch / "real" / "settings.json"), "new");
  // Both folders are listed, so a temporary left beside the link or beside the real file would
  // show.
  EXPECT_EQ(entriesOf(scratch.path()), (std::vector<fs::path>{"real", "settings.json"}));
  EXPECT_EQ(entriesOf(scratch / "real"), std::vector<fs::path>{"settings.json"});
}

TEST(WriteFileAtomic, ReadOnlyFolderKeepsTheOldFile) {
  const testsupport::TempDir scratch;
  const auto folder = scratch / "locked";
  fs::create_directory(folder);
  ASSERT_TRUE(writeFileAtomic(folder / "settings.json", "old"));
  // Without write permission no name can be added to the folder, so not even a temporary can be
  // made. The execute bit stays so that the files inside can still be reached.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  // Root may write regardless of the mode, which would make the check below meaningless. The probe
  // finds that out, and the permissions are put back before the skip because GTEST_SKIP returns
  // from the test.
  if (writeFileAtomic(folder / "probe", "")) {
    fs::permissions(folder, fs::perms::owner_all);
    GTEST_SKIP() << "folder permissions do not bind this user (root)";
  }

  EXPECT_FALSE(writeFileAtomic(folder / "settings.json", "new"));

  // Removing files needs write permission on their folder, so it is given back before the test
  // ends, whatever the write returned.
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(readWholeFile(folder / "settings.json"), "old");
  EXPECT_EQ(entriesOf(folder), std::vector<fs::path>{"settings.json"});
}

}  // namespace
}  // namespace engine
