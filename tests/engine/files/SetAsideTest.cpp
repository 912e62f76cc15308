/*
 * Checks that setting a file aside renames it to the first free numbered name, and that it gives
 * nullopt and leaves things alone when the path holds no regular file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/files/SetAside.h"
#include "support/TempDir.h"

namespace engine {
namespace {

// Returns an empty string when the file cannot be opened, so a comparison with expected text still
// fails.
std::string contentOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(SetFileAside, TakesTheFirstFreeNumberAndNeverReplacesAFile) {
  testsupport::TempDir dir;
  std::ofstream(dir / "s.json.broken-1") << "earlier";
  // A folder takes up number 2 just as a file takes up number 1, so the next free name is number
  // 3.
  std::filesystem::create_directory(dir / "s.json.broken-2");
  std::ofstream(dir / "s.json") << "now";
  EXPECT_EQ(setFileAside(dir / "s.json", "broken"), dir / "s.json.broken-3");
  EXPECT_FALSE(std::filesystem::exists(dir / "s.json"));
  EXPECT_EQ(contentOf(dir / "s.json.broken-1"), "earlier");
  EXPECT_EQ(contentOf(dir / "s.json.broken-3"), "now");
}

TEST(SetFileAside, GivesNothingWithoutARegularFile) {
  testsupport::TempDir dir;
  std::filesystem::create_directory(dir / "folder");
  // A dangling link: the name exists but leads to no file.
  std::filesystem::create_symlink(dir / "nowhere", dir / "link");
  for (const char* name : {"missing", "folder", "link"}) {
    EXPECT_EQ(setFileAside(dir / name, "broken"), std::nullopt) << name;
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
  EXPECT_FALSE(std::filesystem::exists(dir / "folder.broken-1"));
}

}  // namespace
}  // namespace engine
