/*
 * Pins how whole-file reads, existence checks, kind checks and deletion treat ordinary files,
 * absent paths and things that are not files. Fixed inputs come from a data folder, while tests
 * that create or delete something work in a temporary folder of their own. The parameterised suite
 * puts a different odd object at the same path in each case and probes it from a child process,
 * because opening a FIFO could hang the whole test run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>

#include "OddFiles.h"
#include "engine/files/FileIO.h"
#include "support/BoundedChild.h"
#include "support/TempDir.h"

namespace engine {
namespace {

const std::filesystem::path dataDir{NIMBREL_TEST_DATA_DIR};

TEST(ReadWholeFile, ReadsEveryByteOfABinaryFile) {
  const auto content = readWholeFile(dataDir / "all_bytes.bin");

  ASSERT_TRUE(content.has_value());
  ASSERT_EQ(content->size(), 1024u);
  for (std::size_t i = 0; i < content->size(); ++i) {
    // The cast matters where char is signed: byte 200 would otherwise compare as -56. The expected
    // pattern restarts every 256 bytes, so byte 300 must hold 44.
    ASSERT_EQ(static_cast<unsigned char>((*content)[i]), i % 256) << "at byte " << i;
  }
}

TEST(ReadWholeFile, EmptyFileIsEmptyNotMissing) { EXPECT_EQ(readWholeFile(dataDir / "empty.txt"), std::string{}); }

TEST(ReadWholeFile, RefusesWhatIsNotAReadableFile) {
  EXPECT_EQ(readWholeFile(dataDir / "missing.txt"), std::nullopt);
  EXPECT_EQ(readWholeFile(dataDir), std::nullopt);
  // This path goes through a regular file as if it were a folder, so the system reports a
  // different error from a plain missing name; the result must be the same.
  EXPECT_EQ(readWholeFile(dataDir / "hello.txt" / "below"), std::nullopt);
  EXPECT_EQ(readWholeFile(""), std::nullopt);
}

TEST(ReadWholeFile, AFileLargerThanTheLimitIsRefused) {
  testsupport::TempDir dir;
  const std::string bytes(1000, 'x');
  std::ofstream(dir / "f", std::ios::binary) << bytes;
  EXPECT_EQ(readWholeFile(dir / "f", 1001), bytes);
  // The limit is inclusive: 1000 bytes pass a limit of 1000 and fail one of 999. By the same rule
  // an empty file passes a limit of 0.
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

void PrintTo(const OddFile& c, std::ostream* out) { *out << c.label; }

void makeFolder(const std::filesystem::path& at) { std::filesystem::create_directory(at); }

class NotARegularFile : public ::testing::TestWithParam<OddFile> {};

TEST_P(NotARegularFile, CountsAsMissingAndNeverBlocks) {
  const testsupport::TempDir scratch;
  const auto odd = scratch / "settings.json";
  // The make functions use ASSERT macros, which only return from the function they stand in.
  // Without this wrapper the test would go on with nothing at the path.
  ASSERT_NO_FATAL_FAILURE(GetParam().make(odd));

  const auto status = testsupport::exitStatusInChild([&] {
    const bool read = readWholeFile(odd).has_value();
    const bool exists = fileExists(odd);
    const bool regular = fileKindAt(odd) != FileKind::Other;
    // One exit status carries three answers as separate bits. A status of 5, for example, means
    // the content was read and the kind was wrong, while fileExists answered correctly.
    return (read ? 1 : 0) | (exists ? 2 : 0) | (regular ? 4 : 0);
  });

  // A missing status is taken to mean that the child never finished. It has to be ruled out before
  // the optional is dereferenced below.
  ASSERT_TRUE(status.has_value()) << "blocked on the " << GetParam().label;
  EXPECT_EQ(*status & 1, 0) << "read";
  EXPECT_EQ(*status & 2, 0) << "taken for a file";
  EXPECT_EQ(*status & 4, 0) << "taken for a regular file or for nothing";
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotARegularFile,
                         ::testing::Values(OddFile{"Fifo", oddfiles::makeFifo}, OddFile{"Folder", makeFolder},
                                           OddFile{"Socket", oddfiles::makeSocket},
                                           OddFile{"LinkToFifo", oddfiles::makeLinkToFifo}),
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
  // Even the parent folder is missing here. What counts is that no file is there afterwards, so
  // this is a success too.
  EXPECT_TRUE(deleteFile(scratch / "no-folder" / "never.json"));
}

TEST(DeleteFile, FailsOnAFolderAndLeavesIt) {
  const testsupport::TempDir scratch;
  std::filesystem::create_directory(scratch / "folder");

  // std::filesystem::remove would delete an empty folder like this one, so deleteFile has to tell
  // folders apart.
  EXPECT_FALSE(deleteFile(scratch / "folder"));
  EXPECT_TRUE(std::filesystem::is_directory(scratch / "folder"));
}

}  // namespace
}  // namespace engine
