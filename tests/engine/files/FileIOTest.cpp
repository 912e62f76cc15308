#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/files/FileIO.h"
#include "support/TempDir.h"

namespace engine {
namespace {

const std::filesystem::path dataDir{NIMBREL_TEST_DATA_DIR};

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
  EXPECT_EQ(readWholeFile(dataDir / "hello.txt" / "below"), std::nullopt);
  EXPECT_EQ(readWholeFile(""), std::nullopt);
}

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

TEST(DeleteFile, RemovesAFile) {
  const testsupport::TempDir scratch;
  ASSERT_TRUE(writeFileAtomic(scratch / "progress.json", "{}"));

  EXPECT_TRUE(deleteFile(scratch / "progress.json"));
  EXPECT_FALSE(std::filesystem::exists(scratch / "progress.json"));
}

TEST(DeleteFile, SucceedsWhenThereWasNoFile) {
  const testsupport::TempDir scratch;

  EXPECT_TRUE(deleteFile(scratch / "never.json"));
  EXPECT_TRUE(deleteFile(scratch / "no-folder" / "never.json"));
}

TEST(DeleteFile, FailsOnAFolderAndLeavesIt) {
  const testsupport::TempDir scratch;
  std::filesystem::create_directory(scratch / "folder");

  EXPECT_FALSE(deleteFile(scratch / "folder"));
  EXPECT_TRUE(std::filesystem::is_directory(scratch / "folder"));
}

}  // namespace
}  // namespace engine
