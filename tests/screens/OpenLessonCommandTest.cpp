// The script driver's `open-lesson`: a catalogue row chosen by its identifier,
// its instrument read from the row's text.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "support/HeadlessApp.h"
#include "support/TempDir.h"

namespace nimbrel {
namespace {

// One command and what must hold after it. The status tells the outcomes apart: 0 for a lesson
// opened, 1 for a row found whose text names no single instrument, 2 for an identifier no row has.
// In both refusals the menu stays the current scene and Instrument::Main stays selected.
struct OpenLessonCase {
  const char* what;
  const char* id;
  int status;
  const char* scene;
  Instrument selected;
};

class OpenLessonCommand : public ::testing::TestWithParam<OpenLessonCase> {
 protected:
  void SetUp() override {
    // The app is started before the inserts because they need the nimbrellist table to exist;
    // sqlite3_open would create an empty file for a missing database, not the table.
    app.start(dir / "docs");
    app.engine->scheduler().advanceBy(300);
    // Rows no seed list holds, as an edited catalogue file might.
    sqlite3* db = nullptr;
    // A failed open must end the set-up here, since the statements below use this handle. A failed
    // insert lets the set-up go on, so that the handle is still closed.
    ASSERT_EQ(sqlite3_open(app.state->Database.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           "INSERT INTO nimbrellist VALUES ('aaaaaaaa-0000-4000-8000-000000000005', 'Bass5', 'System', "
                           "'A Bass5 Lesson', '1/1/2014');"
                           "INSERT INTO nimbrellist VALUES ('aaaaaaaa-0000-4000-8000-00000000000b', 'banjo', 'System', "
                           "'A Banjo Lesson', '1/1/2014');"
                           "INSERT INTO nimbrellist VALUES ('aaaaaaaa-0000-4000-8000-000000000000', '0', 'System', "
                           "'A Lesson Of All', '1/1/2014');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  // Declared before the app, so destroyed after it: the folder outlives the app that works in it.
  testsupport::TempDir dir;
  testsupport::HeadlessApp app;
};

TEST_P(OpenLessonCommand, SelectsTheRowsInstrumentOrRefusesARowOfNone) {
  const auto& c = GetParam();
  EXPECT_EQ(app.engine->runScriptCommand("open-lesson", c.id).status, c.status) << c.what;
  // The scene is read only after the scheduler has run, whereas the status is the command's
  // immediate answer. The same 100 ms pass after a refusal, so a late change of scene would show
  // as well.
  app.engine->scheduler().advanceBy(100);
  EXPECT_EQ(app.engine->scenes().currentName(), c.scene) << c.what;
  EXPECT_EQ(app.state->SelectedInstrument, c.selected) << c.what;
  EXPECT_EQ(app.state->AppIDCode, c.status == 0 ? c.id : "") << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenLessonCommand,
    ::testing::Values(
        OpenLessonCase{"a guitar lesson", "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7", 0, "jamsession", Instrument::Guitar},
        OpenLessonCase{"a bass lesson", "78326044-1256-4c8a-8106-94af23d6e42e", 0, "jamsession", Instrument::Bass4},
        OpenLessonCase{"a baritone ukulele lesson", "d3b41ab2-ff9f-482e-aa71-9174a6e4517f", 0, "jamsession",
                       Instrument::BariUke},
        OpenLessonCase{"a five-string bass row", "aaaaaaaa-0000-4000-8000-000000000005", 0, "jamsession",
                       Instrument::Bass5},
        OpenLessonCase{"a row of no instrument", "aaaaaaaa-0000-4000-8000-00000000000b", 1, "mainmenu",
                       Instrument::Main},
        OpenLessonCase{"a row stored under the view of all", "aaaaaaaa-0000-4000-8000-000000000000", 1, "mainmenu",
                       Instrument::Main},
        OpenLessonCase{"no row of that identifier", "00000000-0000-4000-8000-00000000dead", 2, "mainmenu",
                       Instrument::Main}));

}  // namespace
}  // namespace nimbrel
