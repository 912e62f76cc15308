// A catalogue whose making was cut short, by a kill or a power cut, at any
// point: the next start finds it and builds the whole catalogue again, and
// what the cut left behind goes.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "catalogue/SqliteInterface.h"
#include "engine/files/FileIO.h"
#include "support/TempDir.h"

namespace nimbrel {
namespace {

namespace fs = std::filesystem;

class NewCatalogue : public ::testing::Test {
 public:
  SqliteInterface make() {
    SqliteInterface::Settings s;
    s.databasePath = [this] { return database; };
    s.debugMode = true;
    s.console = &console;
    s.today = [] { return engine::LocalDate{2014, 1, 1}; };
    return SqliteInterface(s);
  }
  // What a connection of another program reads in the file: its row count,
  // or -1 when the file is no whole database.
  int wholeRows() {
    sqlite3* db = nullptr;
    sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    int rows = -1;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW &&
        std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "ok") {
      sqlite3_finalize(s);
      s = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT count(*) FROM nimbrellist", -1, &s, nullptr) == SQLITE_OK &&
          sqlite3_step(s) == SQLITE_ROW) {
        rows = sqlite3_column_int(s, 0);
      }
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
  }
  std::set<std::string> entries() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.insert(e.path().filename().string());
    return names;
  }

  // How many times the catalogue was seeded, as the debug lines tell.
  int seedings() const {
    const std::string log = console.str();
    int count = 0;
    for (auto at = log.find("seedIncludedItems ------ START"); at != std::string::npos;
         at = log.find("seedIncludedItems ------ START", at + 1)) {
      ++count;
    }
    return count;
  }

  testsupport::TempDir dir;
  std::string database = (dir / "NimbrelApp.db").string();
  std::ostringstream console;
};

TEST_F(NewCatalogue, IsARollbackJournalDatabaseLikeOneMadeInPlaceWithNothingBesideIt) {
  ASSERT_TRUE(make().validateDatabase(database));
  EXPECT_EQ(wholeRows(), 221);
  EXPECT_EQ(entries(), std::set<std::string>{"NimbrelApp.db"});
  const auto bytes = engine::readWholeFile(database);
  ASSERT_TRUE(bytes && bytes->size() >= 100);
  EXPECT_EQ(bytes->substr(0, 16), std::string("SQLite format 3\0", 16));
  EXPECT_EQ((*bytes)[18], 1) << "written as a rollback-journal file, not for WAL";
  EXPECT_EQ((*bytes)[19], 1) << "read as a rollback-journal file, not for WAL";

  // A database that SQLite itself creates in the folder has the same permissions.
  const std::string plain = (dir / "plain.db").string();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(plain.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "CREATE TABLE t (x)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  struct stat made {};
  struct stat expected {};
  ASSERT_EQ(::stat(database.c_str(), &made), 0);
  ASSERT_EQ(::stat(plain.c_str(), &expected), 0);
  EXPECT_EQ(made.st_mode & 07777, expected.st_mode & 07777);
}

// Leaves what a run that was cut short leaves in the folder.
struct Cut {
  const char* label;
  void (*leave)(NewCatalogue& test);
};

void PrintTo(const Cut& c, std::ostream* out) { *out << c.label; }

void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The bytes of a whole catalogue, made in a folder of its own.
std::string aWholeCatalogue() {
  const testsupport::TempDir elsewhere;
  const std::string other = (elsewhere / "NimbrelApp.db").string();
  SqliteInterface::Settings s;
  s.databasePath = [&other] { return other; };
  SqliteInterface(s).validateDatabase(other);
  return engine::readWholeFile(other).value_or("");
}

// A writer that seeds in place, killed after some of its pages reached the
// file: the file is part of a catalogue, its journal hot beside it.
void killedWhileSeedingInPlace(const std::string& path) {
  const pid_t child = ::fork();
  if (child == 0) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA cache_size = 1; BEGIN; CREATE TABLE nimbrellist (Appid VARCHAR PRIMARY KEY NOT NULL, "
                 "InstrumentType VARCHAR NOT NULL, LessonType VARCHAR NOT NULL, Description VARCHAR NOT NULL, "
                 "AddedDate DATETIME NOT NULL); INSERT INTO nimbrellist SELECT hex(randomblob(16)), 'BariUke', "
                 "'System', hex(randomblob(30)), '1/1/2014' FROM generate_series(1, 221);",
                 nullptr, nullptr, nullptr);
    ::_exit(0);  // no COMMIT, no close: as a kill leaves it
  }
  int status = 0;
  ::waitpid(child, &status, 0);
}

class NewCatalogueAfterACut : public NewCatalogue, public ::testing::WithParamInterface<Cut> {};

TEST_P(NewCatalogueAfterACut, IsBuiltWholeAndWhatTheCutLeftIsGone) {
  GetParam().leave(*this);
  ASSERT_TRUE(make().validateDatabase(database));
  EXPECT_EQ(wholeRows(), 221);
  EXPECT_EQ(entries(), std::set<std::string>{"NimbrelApp.db"});
  EXPECT_EQ(seedings(), 1) << "seeded once, in one transaction";
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, NewCatalogueAfterACut,
    ::testing::Values(Cut{"DraftLeftBesideNoCatalogue",
                          [](NewCatalogue& t) { writeFile(t.database + ".partial-Ab12Cd", aWholeCatalogue()); }},
                      Cut{"HalfADraftLeftBesideTheEmptyFile",
                          [](NewCatalogue& t) {
                            writeFile(t.database, "");
                            writeFile(t.database + ".partial-Ab12Cd", aWholeCatalogue().substr(0, 2 * 4096));
                          }},
                      Cut{"FirstPagesOfACatalogueWithoutAJournal",
                          [](NewCatalogue& t) { writeFile(t.database, aWholeCatalogue().substr(0, 4 * 4096)); }},
                      Cut{"SeededInPlaceWithTheJournalHot",
                          [](NewCatalogue& t) {
                            killedWhileSeedingInPlace(t.database);
                            ASSERT_TRUE(fs::exists(t.database + "-journal"));
                            ASSERT_GT(fs::file_size(t.database), 0u);
                          }},
                      // Killed after the journal was made, before a page reached the file:
                      // a new catalogue must not be put beside that journal, which would
                      // roll it back to nothing.
                      Cut{"EmptyFileBesideAHotJournal",
                          [](NewCatalogue& t) {
                            killedWhileSeedingInPlace(t.database);
                            fs::resize_file(t.database, 0);
                          }},
                      Cut{"HotJournalBesideNoCatalogue",
                          [](NewCatalogue& t) {
                            killedWhileSeedingInPlace(t.database);
                            fs::remove(t.database);
                          }}),
    [](const auto& c) { return std::string(c.param.label); });

}  // namespace
}  // namespace nimbrel
