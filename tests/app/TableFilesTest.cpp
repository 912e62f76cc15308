/*
 * Checks saving JSON records to files and reading them back, with a real temporary folder for each
 * test. Tests either go through saveTable and loadTable or put raw text in the docs folder first,
 * to present content that saveTable would not produce. Failure is reported by an empty result or
 * false.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "app/TableFiles.h"
#include "support/TempDir.h"

namespace nimbrel {
namespace {

// Returns the text unparsed, so that spacing, which loadTable's parsing discards, can be checked.
// A file that cannot be opened gives an empty string.
std::string readWholeText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class TableFiles : public ::testing::Test {
 protected:
  // Must stay declared before files, whose initialiser uses it.
  testsupport::TempDir dir;
  engine::Files files{dir / "res", dir / "docs"};
  // The temporary stream closes at the end of the statement, so the content is on disk before the
  // next call reads it.
  void write(const std::string& name, const std::string& content) { std::ofstream(dir / "docs" / name) << content; }
};

TEST_F(TableFiles, SaveThenLoadGivesTheRecordBack) {
  const auto record = nlohmann::json::parse(R"({"LastScene": "mainmenu", "AppIDCode": "x"})");
  EXPECT_TRUE(saveTable(files, record, "NimbrelAppResums.json"));
  EXPECT_EQ(loadTable(files, "NimbrelAppResums.json"), record);
}

TEST_F(TableFiles, SavingTheRecordAFileHoldsLeavesTheFileAsItIs) {
  const auto record = nlohmann::json::parse(R"({"LastScene": "mainmenu"})");
  ASSERT_TRUE(saveTable(files, record, "r.json"));
  // A file renamed over the old one brings its own inode number, so an unchanged number shows that
  // no such replacement took place.
  const auto inode = [this] {
    struct stat st {};
    ::stat((dir / "docs" / "r.json").c_str(), &st);
    return st.st_ino;
  };
  const auto before = inode();
  EXPECT_TRUE(saveTable(files, record, "r.json"));
  EXPECT_TRUE(saveTable(files, record, "r.json", SavedRecord::Defaults));
  EXPECT_EQ(inode(), before) << "not replaced";
  // Another record, or the same one written otherwise by hand, is written.
  const auto other = nlohmann::json::parse(R"({"LastScene": "help"})");
  EXPECT_TRUE(saveTable(files, other, "r.json"));
  EXPECT_EQ(loadTable(files, "r.json"), other);
  // Same record, but with three spaces after the colon. Skipping the save because the parsed
  // values match would leave them there; the search below expects one space.
  write("r.json", R"({"LastScene":   "mainmenu"})");
  EXPECT_TRUE(saveTable(files, record, "r.json"));
  EXPECT_NE(readWholeText(dir / "docs" / "r.json").find("\"LastScene\": \"mainmenu\""), std::string::npos);
}

TEST_F(TableFiles, AMissingFileGivesNothingAndCreatesNothing) {
  EXPECT_FALSE(loadTable(files, "NimbrelAppSettings.json"));
  EXPECT_FALSE(std::filesystem::exists(dir / "docs" / "NimbrelAppSettings.json"));
}

TEST_F(TableFiles, BrokenOrNonObjectFilesGiveNothing) {
  // The first three are malformed, the next four are valid JSON but no objects, and the last is an
  // object followed by stray text.
  for (const char* content : {"", "{", "{\"a\": tru}", "[1, 2]", "42", "\"text\"", "null", "{} trailing"}) {
    write("f.json", content);
    EXPECT_FALSE(loadTable(files, "f.json")) << content;
  }
}

TEST_F(TableFiles, AFileLargerThanTheLimitGivesNothing) {
  for (const std::size_t size : {kMaxTableBytes, kMaxTableBytes + 1}) {
    std::string content = R"({"LeftHanded": true})";
    // Trailing spaces are legal JSON, so size alone decides: exactly kMaxTableBytes loads, one
    // byte more does not.
    content.resize(size, ' ');
    write("s.json", content);
    ASSERT_EQ(std::filesystem::file_size(dir / "docs" / "s.json"), size);
    EXPECT_EQ(loadTable(files, "s.json").has_value(), size <= kMaxTableBytes) << size;
  }
}

TEST_F(TableFiles, AFailedSaveReportsFalseAndKeepsTheOldFile) {
  write("s.json", R"({"Loop_value": 5})");
  // A folder where the temporary file would go next to it cannot be replaced by a file.
  std::filesystem::create_directories(dir / "docs" / "blocked.json");
  EXPECT_FALSE(saveTable(files, nlohmann::json::object(), "blocked.json"));
  // Climbs out of the docs folder; if it were accepted, the file would appear directly under dir,
  // where the next line looks.
  EXPECT_FALSE(saveTable(files, nlohmann::json::object(), "../escape.json"));
  EXPECT_FALSE(std::filesystem::exists(dir / "escape.json"));
  EXPECT_EQ(loadTable(files, "s.json"), nlohmann::json::parse(R"({"Loop_value": 5})"));
}

}  // namespace
}  // namespace nimbrel
