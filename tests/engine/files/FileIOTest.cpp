/*
 * Checks against real files and folders how the file helpers read, open, create, classify and
 * delete, above all where something other than a regular file stands at the path. Fixed content
 * comes from a data folder, while whatever a test makes or changes lives in a temporary folder of
 * its own. Calls that might block on a FIFO run in a child process that hands back its findings as
 * an exit status, so a hang shows up as a missing status and does not stop the whole run.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/files/FileIO.h"
#include "support/BoundedChild.h"
#include "support/OddFiles.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace oddfiles = testsupport::oddfiles;

const std::filesystem::path dataDir{NIMBREL_TEST_DATA_DIR};

// The file holds the values 0 to 255 four times over, so byte 300 must be 44. A reader that
// stopped at a zero byte or translated line ends would fail here. The cast matters where char is
// signed: byte 200 would otherwise read as -56 and match nothing.
TEST(ReadWholeFile, ReadsEveryByteOfABinaryFile) {
  const auto content = readWholeFile(dataDir / "all_bytes.bin");

  ASSERT_TRUE(content.has_value());
  ASSERT_EQ(content->size(), 1024u);
  for (std::size_t i = 0; i < content->size(); ++i) {
    ASSERT_EQ(static_cast<unsigned char>((*content)[i]), i % 256) << "at byte " << i;
  }
}

TEST(ReadWholeFile, EmptyFileIsEmptyNotMissing) { EXPECT_EQ(readWholeFile(dataDir / "empty.txt"), std::string{}); }

TEST(ReadWholeFile, RefusesWhatIsNotAReadableFile) {
  EXPECT_EQ(readWholeFile(dataDir / "missing.txt"), std::nullopt);
  EXPECT_EQ(readWholeFile(dataDir), std::nullopt);
  // A path that goes on below a regular file fails with ENOTDIR, not ENOENT, and has to give
  // nullopt all the same.
  EXPECT_EQ(readWholeFile(dataDir / "hello.txt" / "below"), std::nullopt);
  EXPECT_EQ(readWholeFile(""), std::nullopt);
}

// The limit is inclusive: 1000 bytes pass at 1001 and at 1000, and at 999 the file is refused
// whole, not cut to fit. An empty file passes even a limit of 0.
TEST(ReadWholeFile, AFileLargerThanTheLimitIsRefused) {
  testsupport::TempDir dir;
  const std::string bytes(1000, 'x');
  std::ofstream(dir / "f", std::ios::binary) << bytes;
  EXPECT_EQ(readWholeFile(dir / "f", 1001), bytes);
  EXPECT_EQ(readWholeFile(dir / "f", 1000), bytes);
  EXPECT_EQ(readWholeFile(dir / "f", 999), std::nullopt);
  EXPECT_EQ(readWholeFile(dataDir / "empty.txt", 0), std::string{});
  // By its size, before anything is read: a sparse file of 100 MB costs nothing.
  std::filesystem::resize_file(dir / "f", 100'000'000);
  EXPECT_EQ(readWholeFile(dir / "f", 64 * 1024), std::nullopt);
}

TEST(FileExists, OnlyForReadableRegularFiles) {
  EXPECT_TRUE(fileExists(dataDir / "hello.txt"));
  EXPECT_TRUE(fileExists(dataDir / "empty.txt"));
  EXPECT_FALSE(fileExists(dataDir / "missing.txt"));
  EXPECT_FALSE(fileExists(dataDir));
  EXPECT_FALSE(fileExists(""));
}

// Things at a path that are not regular files; a FIFO without a writer blocks
// whoever opens it for reading.
struct OddFile {
  std::string_view label;
  void (*make)(const std::filesystem::path& at);
};

// GoogleTest calls this to name the parameter in its messages; without it the struct would be
// printed as raw bytes.
void PrintTo(const OddFile& c, std::ostream* out) { *out << c.label; }

void makeFolder(const std::filesystem::path& at) { std::filesystem::create_directory(at); }

class NotARegularFile : public ::testing::TestWithParam<OddFile> {};

TEST_P(NotARegularFile, CountsAsMissingAndNeverBlocks) {
  const testsupport::TempDir scratch;
  const auto odd = scratch / "settings.json";
  // A fatal assertion inside a maker only leaves the maker. This wrapper ends the test as well,
  // which would otherwise go on with nothing at the path.
  ASSERT_NO_FATAL_FAILURE(GetParam().make(odd));

  // An assertion that failed in the child would not reach this process, so each finding gets a bit
  // of the exit status: 5, for instance, means read (1) and wrongly classified (4). One run thus
  // reports all four answers separately.
  const auto status = testsupport::exitStatusInChild([&] {
    const bool read = readWholeFile(odd).has_value();
    const bool exists = fileExists(odd);
    // Missing fails here just as Regular does. For the two links the answer must describe what the
    // link leads to.
    const bool regular = fileKindAt(odd) != FileKind::Other;
    const bool opened = openRegularFile(odd).has_value() || openRegularFileStream(odd) != nullptr;
    return (read ? 1 : 0) | (exists ? 2 : 0) | (regular ? 4 : 0) | (opened ? 8 : 0);
  });

  ASSERT_TRUE(status.has_value()) << "blocked on the " << GetParam().label;
  EXPECT_EQ(*status & 1, 0) << "read";
  EXPECT_EQ(*status & 2, 0) << "taken for a file";
  EXPECT_EQ(*status & 4, 0) << "taken for a regular file or for nothing";
  EXPECT_EQ(*status & 8, 0) << "opened for reading";
}

// The label becomes part of the test's name, so it must be unique in the list and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, NotARegularFile,
                         ::testing::Values(OddFile{"Fifo", oddfiles::makeFifo}, OddFile{"Folder", makeFolder},
                                           OddFile{"Socket", oddfiles::makeSocket},
                                           OddFile{"LinkToFifo", oddfiles::makeLinkToFifo},
                                           OddFile{"LinkToDevice", oddfiles::makeLinkToDevice}),
                         [](const auto& c) { return std::string{c.param.label}; });

TEST(OpenRegularFile, ReadsTheFileThroughTheDescriptorItChecked) {
  const testsupport::TempDir scratch;
  std::filesystem::create_symlink(dataDir / "hello.txt", scratch / "linked.txt");
  // The same checks run on the file and on a link to it: the size must be that of the target, not
  // of the link.
  for (const auto& file : {dataDir / "hello.txt", scratch / "linked.txt"}) {
    SCOPED_TRACE(file.string());
    std::optional<OpenedFile> opened = openRegularFile(file);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->size, std::filesystem::file_size(dataDir / "hello.txt"));
    std::string read(opened->size, '\0');
    // A single read has to return the whole content, which also shows that opening left the offset
    // at the start.
    EXPECT_EQ(::read(opened->fd.get(), read.data(), read.size()), static_cast<ssize_t>(read.size()));
    EXPECT_EQ(read, readWholeFile(dataDir / "hello.txt"));
    EXPECT_EQ(::fcntl(opened->fd.get(), F_GETFL) & O_NONBLOCK, 0) << "reads block again, as reads of a file do";
    EXPECT_NE(::fcntl(opened->fd.get(), F_GETFD) & FD_CLOEXEC, 0) << "left open across exec";
  }
  EXPECT_FALSE(openRegularFile(dataDir / "missing.txt"));
  EXPECT_FALSE(openRegularFileStream(dataDir / "missing.txt"));
  const FilePtr stream = openRegularFileStream(scratch / "linked.txt");
  ASSERT_TRUE(stream);
  // One byte more than is read, so the zero that stays at the end terminates the string built from
  // it below.
  char first[5] = {};
  EXPECT_EQ(std::fread(first, 1, 4, stream.get()), 4u);
  EXPECT_EQ(std::string(first), readWholeFile(dataDir / "hello.txt")->substr(0, 4));
}

TEST(CreateRegularFileStream, MakesEmptiesOrWritesThroughALink) {
  const testsupport::TempDir scratch;
  std::ofstream(scratch / "old.wav") << "a longer content than what follows";
  std::ofstream(scratch / "target.wav") << "old";
  std::filesystem::create_symlink("target.wav", scratch / "link.wav");
  std::filesystem::create_symlink("made.wav", scratch / "dangling.wav");
  // The old content is longer than the new on purpose: without truncation old.wav would read
  // "newonger content" and so on. Both link targets are relative and resolve against the scratch
  // folder, so writing through dangling.wav has to create made.wav there.
  for (const char* name : {"new.wav", "old.wav", "link.wav", "dangling.wav"}) {
    SCOPED_TRACE(name);
    FilePtr stream = createRegularFileStream(scratch / name);
    ASSERT_TRUE(stream);
    EXPECT_GE(std::fputs("new", stream.get()), 0);
    // Closing flushes the buffered text; read back before that, the file could still be empty.
    stream.reset();
    EXPECT_EQ(readWholeFile(scratch / name), "new");
  }
  EXPECT_TRUE(std::filesystem::is_symlink(scratch / "link.wav")) << "the link stays";
  EXPECT_TRUE(std::filesystem::is_regular_file(scratch / "made.wav")) << "a link that led nowhere leads to the file";
}

class NotAFileToWrite : public ::testing::TestWithParam<OddFile> {};

// A FIFO that nobody reads would hold a writer for ever; a device would take
// the bytes. Each is refused at once and left as it was.
TEST_P(NotAFileToWrite, IsRefusedAtOnceAndLeftAsItWas) {
  const testsupport::TempDir scratch;
  const auto odd = scratch / "recording.wav";
  ASSERT_NO_FATAL_FAILURE(GetParam().make(odd));
  // symlink_status looks at the link itself, so a link that was replaced by a regular file would
  // be noticed too.
  const auto before = std::filesystem::symlink_status(odd).type();

  const auto status = testsupport::exitStatusInChild([&] { return createRegularFileStream(odd) ? 1 : 0; });

  ASSERT_TRUE(status.has_value()) << "blocked on the " << GetParam().label;
  EXPECT_EQ(*status, 0) << "opened for writing";
  EXPECT_EQ(std::filesystem::symlink_status(odd).type(), before);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotAFileToWrite,
                         ::testing::Values(OddFile{"Fifo", oddfiles::makeFifo}, OddFile{"Folder", makeFolder},
                                           OddFile{"Socket", oddfiles::makeSocket},
                                           OddFile{"LinkToFifo", oddfiles::makeLinkToFifo},
                                           OddFile{"LinkToDevice", oddfiles::makeLinkToDevice}),
                         [](const auto& c) { return std::string{c.param.label}; });

TEST(FileKindAt, TellsMissingRegularAndOther) {
  EXPECT_EQ(fileKindAt(dataDir / "hello.txt"), FileKind::Regular);
  EXPECT_EQ(fileKindAt(dataDir / "missing.txt"), FileKind::Missing);
  EXPECT_EQ(fileKindAt(dataDir / "hello.txt" / "below"), FileKind::Missing);
  EXPECT_EQ(fileKindAt(dataDir), FileKind::Other);
}

TEST(DeleteFile, RemovesAFile) {
  const testsupport::TempDir scratch;
  ASSERT_TRUE(writeFileAtomic(scratch / "progress.json", "{}"));

  EXPECT_TRUE(deleteFile(scratch / "progress.json"));
  EXPECT_FALSE(std::filesystem::exists(scratch / "progress.json"));
}

TEST(DeleteFile, SucceedsWhenThereWasNoFile) {
  const testsupport::TempDir scratch;

  EXPECT_TRUE(deleteFile(scratch / "never.json"));
  // A missing parent folder counts like a missing file: either way nothing is left at the path.
  EXPECT_TRUE(deleteFile(scratch / "no-folder" / "never.json"));
}

TEST(DeleteFile, FailsOnAFolderAndLeavesIt) {
  const testsupport::TempDir scratch;
  std::filesystem::create_directory(scratch / "folder");

  // The folder is empty, which std::filesystem::remove would delete, so this pins down that
  // deleteFile is stricter.
  EXPECT_FALSE(deleteFile(scratch / "folder"));
  EXPECT_TRUE(std::filesystem::is_directory(scratch / "folder"));
}

}  // namespace
}  // namespace engine
