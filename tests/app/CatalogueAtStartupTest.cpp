// The catalogue that start-up prepares when the one in the documents folder
// cannot serve this run: the lessons window still lists the lessons, and the
// file there is kept for the next run.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "screens/MainMenuScene.h"
#include "support/FullFolderVfs.h"
#include "support/HeadlessApp.h"
#include "support/TempDir.h"

namespace nimbrel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Launches the headless app on one documents folder, more than once within a test, and looks at
// the catalogue file through SQLite connections of its own, so what the app shows and what the
// file holds are checked apart.
class CatalogueAtStartup : public ::testing::Test {
 protected:
  // A launch of the app; the one before it, if any, has ended.
  void start() {
    app.engine.reset();
    // A short wait on a busy catalogue, so the launch against a locked file gives up quickly.
    app.start(documents, [](StartupOptions& o) { o.catalogueBusyTimeout = 100ms; });
    app.engine->scheduler().advanceBy(300);
  }
  // How many rows the guitar picker's lessons window shows.
  std::size_t guitarLessonsShown() {
    const auto p = app.engine->stage().findVisible("pickGuitar");
    // A missing button gives 0, as does a window that did not open, so the counts expected below
    // fail in either case.
    if (!p) return 0;
    app.engine->touchBegan(p->worldCentre());
    app.engine->touchEnded(p->worldCentre());
    app.engine->scheduler().advanceBy(50);
    const auto shown = app.state->GUI->shownList(kLessonsList);
    return shown ? shown->rows.size() : 0;
  }
  void execOnFile(const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(catalogue.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  int rowsInFile(const char* condition) {
    sqlite3* db = nullptr;
    // Read-only, so counting cannot create a missing file or change the one there.
    sqlite3_open_v2(catalogue.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    // Stays -1 when the query fails, which keeps a failure apart from a count of 0.
    int rows = -1;
    const std::string sql = std::string("SELECT count(*) FROM nimbrellist WHERE ") + condition;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
      rows = sqlite3_column_int(s, 0);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
  }

  // The order matters: documents and catalogue are built from dir, and app, declared last, is
  // destroyed before the folder.
  testsupport::TempDir dir;
  fs::path documents = dir / "docs";
  std::string catalogue = (documents / "NimbrelApp.db").string();
  testsupport::HeadlessApp app;
};

TEST_F(CatalogueAtStartup, ACatalogueLockedByAnotherProgramIsKeptWithTheUsersLessons) {
  start();
  ASSERT_EQ(app.state->Database, catalogue);
  execOnFile(
      "INSERT INTO nimbrellist VALUES ('99999999-9999-4999-8999-999999999999', 'Guitar', 'User', 'My Own Scale', "
      "'1/1/2020')");

  sqlite3* other = nullptr;
  sqlite3_open(catalogue.c_str(), &other);
  // The exclusive transaction keeps its lock until the ROLLBACK below, through the whole second
  // launch.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  start();
  EXPECT_NE(app.state->Database, catalogue) << "this run works from a catalogue of its own";
  EXPECT_EQ(guitarLessonsShown(), 85u);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  EXPECT_EQ(rowsInFile("Description = 'My Own Scale'"), 1);
  // The 221 seeded rows plus the one inserted above.
  EXPECT_EQ(rowsInFile("1"), 222);
  start();
  EXPECT_EQ(app.state->Database, catalogue) << "the next run, with the lock gone, uses it again";
  EXPECT_EQ(guitarLessonsShown(), 86u);
}

TEST_F(CatalogueAtStartup, AFullDiskAtFirstLaunchStillGivesTheLessonsAndTheNextLaunchSeedsTheFile) {
  fs::create_directories(documents);
  {
    const testsupport::FullFolderVfs full(documents);
    start();
    EXPECT_NE(app.state->Database, catalogue) << "this run works from a catalogue of its own";
    EXPECT_EQ(guitarLessonsShown(), 85u);
    // Ends the app while the folder still counts as full, so its shutdown runs under that
    // condition too.
    app.engine.reset();
  }
  start();
  EXPECT_EQ(app.state->Database, catalogue);
  EXPECT_EQ(guitarLessonsShown(), 85u);
  // The file holds more than the guitar picker lists: 221 rows against 85.
  EXPECT_EQ(rowsInFile("1"), 221);
}

}  // namespace
}  // namespace nimbrel
