// A practice record file that is no record (garbage, zero bytes, a folder)
// is set aside whole under a new name, and the app goes on practising and
// recording into a new one: through the headless program, as a player meets it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "engine/files/FileIO.h"
#include "session/PracticeRecordRows.h"
#include "support/TempDir.h"

namespace nimbrel {
namespace {

namespace fs = std::filesystem;

const std::string kGuitarLesson = "1af35492-078a-4e8a-ae2f-323294fa34f7";

int practise(const testsupport::TempDir& dir) {
  std::ofstream(dir / "script.txt") << "wait 300\nopen-lesson " << kGuitarLesson
                                    << "\nexpect-scene jamsession\nwait 2000\ntap butNext\nwait 1000\n"
                                       "expect-scene jamsession\nquit\n";
  const std::string command = "'" NIMBREL_APP_BINARY "' --headless --data-dir '" + (dir / "data").string() +
                              "' --script '" + (dir / "script.txt").string() + "' > /dev/null 2>&1";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

struct Damage {
  const char* label;
  void (*make)(const fs::path& file);
  // Whether what was set aside at `aside` is what `make` put there.
  bool (*isWhatWasThere)(const fs::path& aside);
};

void PrintTo(const Damage& d, std::ostream* out) { *out << d.label; }

const std::string kGarbage = std::string("SQLite format 2\0not a database at all", 38) + std::string(3000, '\x5a');

class DamagedPracticeRecord : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedPracticeRecord, IsSetAsideAndTheAppRecordsAnew) {
  testsupport::TempDir dir;
  const fs::path docs = dir / "data";
  fs::create_directories(docs);
  const fs::path file = docs / kPracticeLogFileName;
  GetParam().make(file);

  ASSERT_EQ(practise(dir), 0) << "the app did not practise";
  const fs::path aside = docs / (std::string(kPracticeLogFileName) + ".damaged-1");
  ASSERT_TRUE(fs::exists(aside)) << "nothing was set aside";
  EXPECT_TRUE(GetParam().isWhatWasThere(aside)) << "what was set aside is not what was there";

  auto record = testsupport::readPracticeRecord(docs);
  ASSERT_TRUE(record.opened);
  EXPECT_FALSE(record.setAside) << "the new record was no record either";
  ASSERT_EQ(record.rows.size(), 2u);
  EXPECT_EQ(record.rows[0].position, 1);
  EXPECT_NEAR(record.rows[0].seconds, 2.0, 0.05);
  EXPECT_EQ(record.rows[1].position, 2);
  EXPECT_NEAR(record.rows[1].seconds, 1.0, 0.05);

  // The next launch keeps the new record and adds to it.
  ASSERT_EQ(practise(dir), 0);
  EXPECT_FALSE(fs::exists(docs / (std::string(kPracticeLogFileName) + ".damaged-2")));
  record = testsupport::readPracticeRecord(docs);
  EXPECT_EQ(record.rows.size(), 4u);
  EXPECT_TRUE(GetParam().isWhatWasThere(aside));
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedPracticeRecord,
    ::testing::Values(
        Damage{"Garbage", [](const fs::path& file) { ASSERT_TRUE(engine::writeFileAtomic(file, kGarbage)); },
               [](const fs::path& aside) { return engine::readWholeFile(aside) == kGarbage; }},
        Damage{"ZeroBytes", [](const fs::path& file) { std::ofstream{file}; },
               [](const fs::path& aside) { return fs::is_regular_file(aside) && fs::file_size(aside) == 0; }},
        Damage{"Folder",
               [](const fs::path& file) {
                 fs::create_directory(file);
                 std::ofstream(file / "kept.txt") << "a player's file";
               },
               [](const fs::path& aside) {
                 return fs::is_directory(aside) && engine::readWholeFile(aside / "kept.txt") == "a player's file";
               }}),
    [](const auto& info) { return std::string{info.param.label}; });

}  // namespace
}  // namespace nimbrel
