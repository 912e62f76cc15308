/*
 * Checks how lesson lists are built from a catalogue database in a temporary directory. The
 * fixture prepares the database first and then creates the builder that reads through it. Asking
 * for Instrument::Main gives a top list of instruments and four lists that link back to it; asking
 * for one instrument puts its lessons in the top list alone. Later tests change the database or
 * its path between the set-up and the query, to see what the builder makes of unknown instruments
 * and failed reads.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "screens/LessonsList.h"
#include "support/TempDir.h"

namespace nimbrel {
namespace {

// Members are initialised in the order they are declared, before the constructor's body: the
// database path is made from the directory, and the builder holds on to a catalogue that is
// declared ahead of it and so destroyed after it.
class LessonsListTest : public ::testing::Test {
 protected:
  LessonsListTest() {
    SqliteInterface::Settings s;
    // Captures the fixture and not the path, so a test that assigns to database redirects later
    // queries.
    s.databasePath = [this] { return database; };
    // A fixed day keeps the results independent of when the tests run.
    s.today = [] { return engine::LocalDate{2014, 3, 7}; };
    catalogue = std::make_unique<SqliteInterface>(s);
    catalogue->validateDatabase(database);
    builder = newLessonList(*catalogue);
  }
  // The list must not be null; tests that expect a missing list check the pointer instead.
  std::vector<std::string> captions(const LessonListPtr& list) {
    std::vector<std::string> out;
    for (const auto& item : list->items) out.push_back(item.caption);
    return out;
  }
  testsupport::TempDir dir;
  std::string database = (dir / "NimbrelApp.db").string();
  std::unique_ptr<SqliteInterface> catalogue;
  std::unique_ptr<LessonsList> builder;
};

TEST_F(LessonsListTest, TheAllViewHasTheFourInstrumentsEachLinkingBack) {
  const auto set = builder->MyLessonsByInstrument(Instrument::Main);
  ASSERT_TRUE(set.MainListData);
  EXPECT_EQ(captions(set.MainListData), (std::vector<std::string>{"Bass", "Guitar", "Ukulele", "Baritone Ukulele"}));
  for (const auto& item : set.MainListData->items) {
    EXPECT_EQ(item.iconL, 17);
    // The code is absent rather than empty, which tells an instrument entry from a lesson.
    EXPECT_FALSE(item.AppIDCode) << "an instrument entry is no lesson";
  }
  EXPECT_FALSE(set.MainListData->parentList);
  for (const auto& list : {set.BassListData, set.GuitarListData, set.UkuleleListData, set.BariUkeListData}) {
    ASSERT_TRUE(list);
    // Compares pointers: each list must link to this very top list, not to an equal copy.
    EXPECT_EQ(list->parentList, set.MainListData);
  }
  EXPECT_EQ(set.BassListData->items.size(), 67u);
  EXPECT_EQ(set.GuitarListData->items.size(), 85u);
  EXPECT_EQ(set.UkuleleListData->items.size(), 51u);
  EXPECT_EQ(set.BariUkeListData->items.size(), 18u);
}

// Byte order puts a space before "#" and "#" before letters, hence "A Major", "A# Major", "Ab
// Major" for the baritone. Capitals come before small letters, so "G b Minor Pentatonic" follows
// "G Minor" and ends the guitar list.
TEST_F(LessonsListTest, ASingleInstrumentGivesOneListInAscendingByteOrderWithoutABackLink) {
  const auto set = builder->MyLessonsByInstrument(Instrument::Guitar);
  ASSERT_TRUE(set.MainListData);
  EXPECT_FALSE(set.MainListData->parentList);
  EXPECT_FALSE(set.BassListData);
  EXPECT_FALSE(set.GuitarListData);
  const auto c = captions(set.MainListData);
  ASSERT_EQ(c.size(), 85u);
  EXPECT_EQ((std::vector<std::string>{c[0], c[1], c[2]}),
            (std::vector<std::string>{"A # Blues", "A # Major", "A # Major Modes in Parallel"}));
  EXPECT_EQ(c.back(), "G b Minor Pentatonic");
  const auto bari = captions(builder->MyLessonsByInstrument(Instrument::BariUke).MainListData);
  EXPECT_EQ((std::vector<std::string>{bari[0], bari[1], bari[2]}),
            (std::vector<std::string>{"Baritone Ukulele A Major Scale", "Baritone Ukulele A# Major Scale",
                                      "Baritone Ukulele Ab Major Scale"}));
}

TEST_F(LessonsListTest, ItemsCarryTheRowUnchanged) {
  const auto set = builder->MyLessonsByInstrument(Instrument::Bass4);
  // Searched by caption, so the test does not depend on where the lesson stands in the list.
  const auto it = std::find_if(set.MainListData->items.begin(), set.MainListData->items.end(),
                               [](const LessonListItem& i) { return i.caption == "C Major"; });
  ASSERT_NE(it, set.MainListData->items.end());
  EXPECT_EQ(it->iconL, 29);
  EXPECT_EQ(it->AppIDCode, "78326044-1256-4c8a-8106-94af23d6e42e");
  EXPECT_EQ(it->AppIDFileName, "78326044-1256-4c8a-8106-94af23d6e42e.xml");
  EXPECT_EQ(it->LessonType, "System");
  EXPECT_EQ(it->InstrumentType, Instrument::Bass4);
}

TEST_F(LessonsListTest, RowsOfOtherInstrumentsAreLeftOutEvenInTheAllView) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db,
               "INSERT INTO nimbrellist VALUES ('aaaaaaaa-0000-4000-8000-000000000000','Bass5','System','A Bass5 "
               "Lesson','1/1/2014')",
               nullptr, nullptr, nullptr);
  // Closed before the builder queries, so the new row is read from the file through the
  // catalogue's own access.
  sqlite3_close(db);
  const auto all = builder->MyLessonsByInstrument(Instrument::Main);
  for (const auto& list : {all.BassListData, all.GuitarListData, all.UkuleleListData, all.BariUkeListData}) {
    for (const auto& item : list->items) EXPECT_NE(item.caption, "A Bass5 Lesson");
  }
  const auto bass5 = builder->MyLessonsByInstrument(Instrument::Bass5);
  // An instrument the builder does not handle gives no list at all, unlike a failed query for a
  // known one, which gives an empty list.
  EXPECT_FALSE(bass5.MainListData);
  EXPECT_FALSE(bass5.BassListData);
}

TEST_F(LessonsListTest, AFailedQueryGivesEmptyListsButTheAllViewStillHasItsEntries) {
  // SQLite does not create missing directories, so a database at this path cannot be opened.
  database = (dir / "missing" / "x.db").string();
  const auto all = builder->MyLessonsByInstrument(Instrument::Main);
  // The four instrument entries do not come from the query, so they survive its failure.
  EXPECT_EQ(all.MainListData->items.size(), 4u);
  EXPECT_TRUE(all.GuitarListData->items.empty());
  const auto guitar = builder->MyLessonsByInstrument(Instrument::Guitar);
  ASSERT_TRUE(guitar.MainListData);
  EXPECT_TRUE(guitar.MainListData->items.empty());
}

// Erases from one result and asks again: the count is back at 85, so callers may change the lists
// they receive without affecting later calls.
TEST_F(LessonsListTest, EveryCallBuildsNewLists) {
  auto first = builder->MyLessonsByInstrument(Instrument::Guitar);
  first.MainListData->items.erase(first.MainListData->items.begin());
  EXPECT_EQ(builder->MyLessonsByInstrument(Instrument::Guitar).MainListData->items.size(), 85u);
}

}  // namespace
}  // namespace nimbrel
