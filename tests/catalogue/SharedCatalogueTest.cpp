// A catalogue file that other connections use at the same time as this one.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue/SqliteInterface.h"
#include "support/TempDir.h"

namespace nimbrel {
namespace {

using namespace std::chrono_literals;

constexpr const char* kUserLesson =
    "INSERT INTO nimbrellist VALUES ('99999999-9999-4999-8999-999999999999', 'Guitar', 'User', 'My Own Scale', "
    "'1/1/2020')";

// A connection of another program, outside the module, holding a lock for as long as it lives.
class OtherConnection {
 public:
  OtherConnection(const std::string& path, const char* begin) {
    sqlite3_open(path.c_str(), &db_);
    EXPECT_EQ(sqlite3_exec(db_, begin, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
  }
  ~OtherConnection() {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }
  OtherConnection(const OtherConnection&) = delete;
  OtherConnection& operator=(const OtherConnection&) = delete;

 private:
  sqlite3* db_ = nullptr;
};

class SharedCatalogue : public ::testing::Test {
 protected:
  SqliteInterface make(std::chrono::milliseconds busyTimeout = 100ms) {
    SqliteInterface::Settings s;
    s.databasePath = [this] { return database; };
    s.today = [] { return engine::LocalDate{2014, 1, 1}; };
    s.busyTimeout = busyTimeout;
    return SqliteInterface(s);
  }
  // Rows the file holds, counted by a connection of its own; -1 when it cannot tell.
  int rowsWhere(const std::string& condition) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    int rows = -1;
    const std::string sql = "SELECT count(*) FROM nimbrellist WHERE " + condition;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
      rows = sqlite3_column_int(s, 0);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
  }

  testsupport::TempDir dir;
  std::string database = (dir / "NimbrelApp.db").string();
};

struct HeldLock {
  const char* label;
  const char* begin;  // what the other connection runs and keeps open
  bool readable;      // whether this one can still read the file meanwhile
};

void PrintTo(const HeldLock& c, std::ostream* out) { *out << c.label; }

class LockedCatalogue : public SharedCatalogue, public ::testing::WithParamInterface<HeldLock> {};

TEST_P(LockedCatalogue, IsNeitherDeletedNorRewrittenAndServesWhatCanBeRead) {
  ASSERT_TRUE(make().validateDatabase(database));
  char* error = nullptr;
  sqlite3* db = nullptr;
  sqlite3_open(database.c_str(), &db);
  ASSERT_EQ(sqlite3_exec(db, kUserLesson, nullptr, nullptr, &error), SQLITE_OK) << error;
  sqlite3_close(db);
  {
    const OtherConnection other(database, GetParam().begin);
    EXPECT_EQ(make().validateDatabase(database), GetParam().readable);
    const auto guitar = make().getLessonsByInstrument(Instrument::Guitar);
    EXPECT_EQ(guitar.has_value(), GetParam().readable);
    if (guitar) {
      EXPECT_EQ(guitar->size(), 86u);
    }
  }
  EXPECT_EQ(rowsWhere("Description = 'My Own Scale'"), 1);
  EXPECT_EQ(rowsWhere("1"), 222);
}

INSTANTIATE_TEST_SUITE_P(Cases, LockedCatalogue,
                         ::testing::Values(HeldLock{"Exclusive", "BEGIN EXCLUSIVE", false},
                                           HeldLock{"Writing", "BEGIN IMMEDIATE; DELETE FROM nimbrellist", true}),
                         [](const auto& c) { return std::string(c.param.label); });

TEST_F(SharedCatalogue, AnEmptyFileThatAnotherProgramIsWritingIsLeftToIt) {
  std::ofstream{database};
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(database.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; CREATE TABLE theirs (x)", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_FALSE(make().validateDatabase(database)) << "the file is in use";
  EXPECT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  // What the other program wrote is in the file that has the name.
  sqlite3* db = nullptr;
  sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  EXPECT_EQ(sqlite3_exec(db, "SELECT x FROM theirs", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Runs the catalogue's start-up part in `count` processes let go at the same
// moment; how many of them then read fewer than every seeded lesson.
int instancesMissingLessons(const SqliteInterface& catalogue, const std::string& path, int count) {
  int gate[2];
  if (::pipe(gate) != 0) return count;
  std::vector<pid_t> instances;
  for (int i = 0; i < count; ++i) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(gate[1]);
      char ignored = 0;
      (void)!::read(gate[0], &ignored, 1);  // returns once the gate's other end is closed
      catalogue.validateDatabase(path);
      const auto all = catalogue.getLessonsByInstrument(Instrument::Main);
      ::_exit(all && all->size() == 221 ? 0 : 1);
    }
    if (pid > 0) instances.push_back(pid);
  }
  ::close(gate[0]);
  ::close(gate[1]);
  int missing = count - static_cast<int>(instances.size());
  for (const pid_t pid : instances) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ++missing;
  }
  return missing;
}

TEST_F(SharedCatalogue, InstancesStartingTogetherOnAnEmptyFolderEachReadEveryLessonSeededOnce) {
  constexpr int kTrials = 25;
  constexpr int kInstances = 6;
  for (int trial = 0; trial < kTrials; ++trial) {
    database = (dir / ("trial" + std::to_string(trial)) / "NimbrelApp.db").string();
    std::filesystem::create_directory(dir / ("trial" + std::to_string(trial)));
    EXPECT_EQ(instancesMissingLessons(make(5000ms), database, kInstances), 0) << "trial " << trial;
    EXPECT_EQ(rowsWhere("1"), 221) << "trial " << trial;
  }
}

}  // namespace
}  // namespace nimbrel
