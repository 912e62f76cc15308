/*
 * Runs the lesson catalogue against real SQLite files in a temporary folder, from a first start
 * through damaged files, a full disk and blocked paths. A test puts a file into some state, lets
 * validateDatabase create, keep or replace the catalogue, then reads it back with
 * getLessonsByInstrument. Calls go through freshly made interfaces, so what carries over from one
 * call to the next is in the file, as it would be between two starts of a program. The seeding
 * date stamped on the rows tells a kept catalogue from a rewritten one.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <sstream>

#include "catalogue/SqliteInterface.h"
#include "support/BoundedChild.h"
#include "support/FullFolderVfs.h"
#include "support/TempDir.h"

namespace nimbrel {
namespace {

// Holds the path, the date and the console that the interfaces from make() share. A test changes
// `database` or `today` between calls to move the next start to another file or day.
class Catalogue : public ::testing::Test {
 protected:
  // With no seeds given, validation falls back on the full list of 221 lessons. Seeds passed in
  // are a span, so the caller's array has to outlive the interface.
  SqliteInterface make(bool debug = false, std::span<const SeedEntry> seeds = {}) {
    SqliteInterface::Settings s;
    // The path and the date are handed over as callbacks that read the fixture when asked, so the
    // interface must not outlive the fixture.
    s.databasePath = [this] { return database; };
    s.debugMode = debug;
    s.console = &console;
    s.today = [this] { return today; };
    s.seeds = seeds;
    return SqliteInterface(s);
  }
  // Runs SQL straight on the file, outside the module.
  void exec(const std::string& sql) {
    sqlite3* db = nullptr;
    // A fatal assertion returns from this helper alone; the calling test carries on after it.
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The message was allocated by SQLite and has to go back through sqlite3_free, which ignores
    // the null left by a successful call.
    sqlite3_free(error);
    sqlite3_close(db);
  }
  // Counts the rows per date text. A failed read gives an empty map, so it cannot pass for a
  // seeded catalogue in the comparisons.
  std::map<std::string, int> datesInFile() {
    std::map<std::string, int> dates;
    const auto rows = make().getLessonsByInstrument(Instrument::Main);
    if (rows) {
      for (const auto& r : *rows) ++dates[r.AddedDate];
    }
    return dates;
  }

  // Declared before `database`, whose initializer uses it: members are initialized in the order of
  // declaration.
  testsupport::TempDir dir;
  std::string database = (dir / "NimbrelApp.db").string();
  engine::LocalDate today{2013, 12, 5};
  std::ostringstream console;
};

// The first call finds no file, so it has to create the file, the table and the rows. One date
// with a count of 221 proves that no row carries another date.
TEST_F(Catalogue, FirstStartCreatesTheFileAndSeedsEveryLessonWithTodaysDate) {
  EXPECT_TRUE(make().validateDatabase(database));
  EXPECT_TRUE(std::filesystem::exists(database));
  const auto all = make().getLessonsByInstrument(Instrument::Main);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->size(), 221u);
  EXPECT_EQ(datesInFile(), (std::map<std::string, int>{{"12/5/2013", 221}}));
  for (const auto& r : *all) EXPECT_EQ(r.LessonType, "System");
}

TEST_F(Catalogue, DateTextHasNoLeadingZeros) {
  EXPECT_EQ(catalogueDateText({2013, 12, 5}), "12/5/2013");
  EXPECT_EQ(catalogueDateText({2014, 1, 1}), "1/1/2014");
  EXPECT_EQ(catalogueDateText({2014, 3, 7}), "3/7/2014");
}

// One instrument with the number of seeded lessons its list holds. Main stands for the view of
// all, and its 221 is the sum of the others: 85 + 67 + 51 + 18 + 0.
struct CountCase {
  Instrument instrument;
  const char* stored;  // the text its rows hold
  std::size_t rows;
};

class CatalogueCounts : public Catalogue, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CatalogueCounts, EachInstrumentHasItsLessons) {
  make().validateDatabase(database);
  const auto rows = make().getLessonsByInstrument(GetParam().instrument);
  ASSERT_TRUE(rows) << "an empty result is a list, not a failure";
  EXPECT_EQ(rows->size(), GetParam().rows);
  // The view of all mixes instruments, so there is no single stored text to compare and the empty
  // one in its case goes unused.
  if (GetParam().instrument != Instrument::Main) {
    for (const auto& r : *rows) EXPECT_EQ(r.InstrumentType, GetParam().stored);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueCounts,
    ::testing::Values(CountCase{Instrument::Main, "", 221}, CountCase{Instrument::Guitar, "Guitar", 85},
                      CountCase{Instrument::Bass4, "Bass4", 67}, CountCase{Instrument::Ukulele, "Ukulele", 51},
                      CountCase{Instrument::BariUke, "BariUke", 18}, CountCase{Instrument::Bass5, "Bass5", 0}));

// The filter must match the stored text exactly. Another case, a trailing blank, an empty text, a
// digit or a quoted condition kept as plain data must not count as Guitar or Bass4.
TEST_F(Catalogue, RowsOfTextThatIsNoInstrumentCodeShowOnlyInTheViewOfAll) {
  make().validateDatabase(database);
  // Doubled quotes are SQL's escape, so the second row stores the text Guitar' OR '1'='1 as it
  // stands.
  exec(
      "INSERT INTO nimbrellist VALUES ('00000000-0000-4000-8000-000000000001', 'guitar', 'System', 'x1', '1/1/2014');"
      "INSERT INTO nimbrellist VALUES ('00000000-0000-4000-8000-000000000002', 'Guitar'' OR ''1''=''1', 'System', "
      "'x2', '1/1/2014');"
      "INSERT INTO nimbrellist VALUES ('00000000-0000-4000-8000-000000000003', '', 'System', 'x3', '1/1/2014');"
      "INSERT INTO nimbrellist VALUES ('00000000-0000-4000-8000-000000000004', '0', 'System', 'x4', '1/1/2014');"
      "INSERT INTO nimbrellist VALUES ('00000000-0000-4000-8000-000000000005', 'Bass4 ', 'System', 'x5', "
      "'1/1/2014');");
  // The five added rows all appear here: 221 + 5 = 226. The two filtered lists below keep their
  // seeded sizes.
  EXPECT_EQ(make().getLessonsByInstrument(Instrument::Main)->size(), 226u);
  EXPECT_EQ(make().getLessonsByInstrument(Instrument::Guitar)->size(), 85u);
  EXPECT_EQ(make().getLessonsByInstrument(Instrument::Bass4)->size(), 67u);
}

// Bytes decide the order, not the alphabet or musical pitch. After the shared "Baritone Ukulele A"
// come a space (0x20), '#' (0x23) or 'b' (0x62), so descending order ends with Ab, A#, A.
TEST_F(Catalogue, RowsComeInDescendingByteOrderOfDescription) {
  make().validateDatabase(database);
  const auto guitar = *make().getLessonsByInstrument(Instrument::Guitar);
  EXPECT_EQ(guitar.front().Description, "G b Minor Pentatonic");
  EXPECT_EQ(guitar.back().Description, "A # Blues");
  // The strict comparison also demands that no two guitar lessons share a description.
  for (std::size_t i = 1; i < guitar.size(); ++i) EXPECT_GT(guitar[i - 1].Description, guitar[i].Description);
  const auto bari = *make().getLessonsByInstrument(Instrument::BariUke);
  EXPECT_EQ(bari.back().Description, "Baritone Ukulele A Major Scale");
  EXPECT_EQ(bari[bari.size() - 2].Description, "Baritone Ukulele A# Major Scale");
  EXPECT_EQ(bari[bari.size() - 3].Description, "Baritone Ukulele Ab Major Scale");
}

TEST_F(Catalogue, ACurrentCatalogueIsNotWrittenAgain) {
  make().validateDatabase(database);
  // A rewrite on this later day would stamp 1/1/2014 on the rows, which the date count below would
  // show.
  today = {2014, 1, 1};
  EXPECT_TRUE(make().validateDatabase(database));
  EXPECT_EQ(datesInFile(), (std::map<std::string, int>{{"12/5/2013", 221}}));
}

// Deleting all but the guitar rows takes the marker, a BariUke lesson, out of the file. The 85
// guitar rows left and the added old one must not survive beside the new seeds.
TEST_F(Catalogue, AnEarlierCatalogueWithoutTheMarkerIsReplacedByExactlyTheSeedList) {
  make().validateDatabase(database);
  exec(
      "DELETE FROM nimbrellist WHERE InstrumentType <> 'Guitar';"
      "INSERT INTO nimbrellist VALUES ('00000000-0000-4000-8000-000000000000', 'Guitar', 'System', 'Old Lesson', "
      "'1/1/2012');");
  today = {2014, 1, 1};
  EXPECT_TRUE(make().validateDatabase(database));
  const auto all = *make().getLessonsByInstrument(Instrument::Main);
  EXPECT_EQ(all.size(), 221u);
  for (const auto& r : all) EXPECT_NE(r.Description, "Old Lesson");
  // All 221 rows bear the new day, so the surviving guitar rows were replaced too, not merely
  // topped up.
  EXPECT_EQ(datesInFile(), (std::map<std::string, int>{{"1/1/2014", 221}}));
}

// The marker alone makes a catalogue current: validation neither counts the rows nor adds the 220
// that are absent, and the date of the row stays.
TEST_F(Catalogue, ALoneMarkerRowIsKeptAsItIs) {
  exec(
      "CREATE TABLE nimbrellist (Appid VARCHAR PRIMARY KEY NOT NULL, InstrumentType VARCHAR NOT NULL, "
      "LessonType VARCHAR NOT NULL, Description VARCHAR NOT NULL, AddedDate DATETIME NOT NULL);"
      "INSERT INTO nimbrellist VALUES ('d3b41ab2-ff9f-482e-aa71-9174a6e4517f', 'BariUke', 'System', "
      "'Baritone Ukulele C Major Scale', '2/2/2012');");
  EXPECT_TRUE(make().validateDatabase(database));
  EXPECT_EQ(make().getLessonsByInstrument(Instrument::Main)->size(), 1u);
  EXPECT_EQ(make().getLessonsByInstrument(Instrument::BariUke)->size(), 1u);
  EXPECT_TRUE(make().getLessonsByInstrument(Instrument::Guitar)->empty());
  EXPECT_EQ(datesInFile(), (std::map<std::string, int>{{"2/2/2012", 1}}));
}

// A damaged starting file and the label that failure messages show for it.
struct BrokenFile {
  const char* what;
  // A std::string, because the content may hold a NUL byte. The header case passes the length 16
  // to keep its closing NUL, then adds 600 bytes of garbage.
  std::string content;
};

class CatalogueFromBrokenFile : public Catalogue, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(CatalogueFromBrokenFile, IsRebuiltFromTheSeedList) {
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before SQLite opens it.
  std::ofstream(database, std::ios::binary) << GetParam().content;
  EXPECT_TRUE(make().validateDatabase(database)) << GetParam().what;
  const auto all = make().getLessonsByInstrument(Instrument::Main);
  ASSERT_TRUE(all) << GetParam().what;
  EXPECT_EQ(all->size(), 221u) << GetParam().what;
  // A later start finds it current.
  today = {2020, 2, 2};
  make().validateDatabase(database);
  EXPECT_EQ(datesInFile(), (std::map<std::string, int>{{"12/5/2013", 221}}));
}

INSTANTIATE_TEST_SUITE_P(Cases, CatalogueFromBrokenFile,
                         ::testing::Values(BrokenFile{"zero bytes", ""},
                                           BrokenFile{"not a database", "this is no SQLite file at all\n"},
                                           BrokenFile{"a database header and garbage",
                                                      std::string("SQLite format 3\0", 16) + std::string(600, 'x')}));

// What stands at the database path before the disk fills up.
enum class Before { NoFile, ZeroBytes, CurrentCatalogue };

// The label doubles as the test's name, which GoogleTest limits to letters, digits and
// underscores, so it is written without blanks.
struct FullDisk {
  const char* what;
  Before before;
  bool usable;  // whether the file serves its lessons while the disk is full
};

// GoogleTest finds this by the argument's namespace and prints the label in place of the raw bytes
// of the struct.
void PrintTo(const FullDisk& c, std::ostream* out) { *out << c.what; }

class CatalogueOnAFullDisk : public Catalogue, public ::testing::WithParamInterface<FullDisk> {};

TEST_P(CatalogueOnAFullDisk, IsUsableOnlyWhenCurrentAndIsSeededOnceThereIsSpace) {
  const FullDisk& c = GetParam();
  // Creates an empty file. The braces matter: with parentheses this would declare a new stream
  // called `database`.
  if (c.before == Before::ZeroBytes) std::ofstream{database};
  if (c.before == Before::CurrentCatalogue) make().validateDatabase(database);
  {
    // The disk is full for as long as this object lives; the end of the block gives the space back
    // for the validation further down.
    const testsupport::FullFolderVfs full(dir.path());
    EXPECT_EQ(make().validateDatabase(database), c.usable);
    const auto all = make().getLessonsByInstrument(Instrument::Main);
    // A failed read and a list of another size both count as unusable.
    EXPECT_EQ(all && all->size() == 221u, c.usable);
  }
  if (!c.usable) {
    // file_size throws when there is no file, so the first launch too must leave an empty file
    // behind, not none.
    EXPECT_EQ(std::filesystem::file_size(database), 0u) << "nothing half-written is left";
  }
  EXPECT_TRUE(make().validateDatabase(database));
  EXPECT_EQ(make().getLessonsByInstrument(Instrument::Main)->size(), 221u);
}

INSTANTIATE_TEST_SUITE_P(Cases, CatalogueOnAFullDisk,
                         ::testing::Values(FullDisk{"FirstLaunch", Before::NoFile, false},
                                           FullDisk{"ZeroBytesOfAFailedLaunch", Before::ZeroBytes, false},
                                           FullDisk{"Current", Before::CurrentCatalogue, true}),
                         [](const auto& c) { return std::string(c.param.what); });

// A sound SQLite file that lacks the table is a different case from a damaged one: the table has
// to be added before the seeding.
TEST_F(Catalogue, AFileWithoutTheTableGetsItAndIsSeeded) {
  exec("CREATE TABLE other (x);");
  EXPECT_TRUE(make().validateDatabase(database));
  EXPECT_EQ(make().getLessonsByInstrument(Instrument::Main)->size(), 221u);
}

// The second seed repeats the first one's id, which is the primary key, so its insert is refused.
// Of four seeds three go in, and validation still succeeds.
TEST_F(Catalogue, ARefusedSeedRowIsSkippedAndTheOthersGoIn) {
  const std::array<SeedEntry, 4> seeds{{
      {"11111111-1111-4111-8111-111111111111", Instrument::Guitar, "System", "C Major", "C", "Major"},
      {"11111111-1111-4111-8111-111111111111", Instrument::Guitar, "System", "D Major", "D", "Major"},
      {"22222222-2222-4222-8222-222222222222", Instrument::BariUke, "System", "Baritone Ukulele C Major Scale", "C",
       "Major Scale"},
      {"33333333-3333-4333-8333-333333333333", Instrument::Bass4, "System", "C Major", "C", "Major"},
  }};
  EXPECT_TRUE(make(false, seeds).validateDatabase(database));
  const auto all = *make().getLessonsByInstrument(Instrument::Main);
  ASSERT_EQ(all.size(), 3u);
  // The first row with the shared id wins, so the single guitar lesson is C Major and not D Major.
  EXPECT_EQ(make().getLessonsByInstrument(Instrument::Guitar)->front().Description, "C Major");
}

TEST_F(Catalogue, AnUnopenableFileIsAFailureNotAnEmptyList) {
  // SQLite creates a missing file but not a missing folder, so opening fails here.
  database = (dir / "missing-folder" / "NimbrelApp.db").string();
  EXPECT_FALSE(make().validateDatabase(database));
  EXPECT_FALSE(make().getLessonsByInstrument(Instrument::Guitar).has_value());
  EXPECT_FALSE(std::filesystem::exists(database));
}

// A FIFO without a writer blocks whoever opens it for reading, SQLite
// included, whether it stands for the database or for its journal.
class CatalogueBesideAFifo : public Catalogue, public ::testing::WithParamInterface<const char*> {};

// The parameter is the suffix added to the database path: an empty one puts the FIFO in the
// database's place, "-journal" where SQLite keeps its rollback journal.
TEST_P(CatalogueBesideAFifo, IsRefusedWithoutWaitingAndLeftAlone) {
  const std::string fifo = database + GetParam();
  if (std::string(GetParam()) != "") {
    ASSERT_TRUE(make().validateDatabase(database));  // the database stands beside its journal
  }
  // mkfifo fails if the path is taken, so the validation above must not leave a journal behind.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  // Run in a child process, so that an open that blocks ends as a missing status and does not hang
  // the whole test program.
  const auto status = testsupport::exitStatusInChild([this] {
    const bool validated = make().validateDatabase(database);
    const bool listed = make().getLessonsByInstrument(Instrument::Guitar).has_value();
    // Packs both results into one exit status: 0 when both calls refused, 3 when both went
    // through.
    return (validated ? 1 : 0) | (listed ? 2 : 0);
  });

  ASSERT_TRUE(status.has_value()) << "blocked on a FIFO at " << fifo;
  EXPECT_EQ(*status, 0) << "validated (1) or listed (2)";
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

INSTANTIATE_TEST_SUITE_P(Files, CatalogueBesideAFifo, ::testing::Values("", "-journal"),
                         [](const auto& c) { return std::string(c.param).empty() ? "Database" : "Journal"; });

// Both interfaces append to the same console, so one log holds the lines of the validation and of
// the query. The row count of 85 is that of the guitar lessons.
TEST_F(Catalogue, DebugLinesFollowTheOperations) {
  make(true).validateDatabase(database);
  make(true).getLessonsByInstrument(Instrument::Guitar);
  const std::string log = console.str();
  for (const char* line :
       {" doesDBFileExists ->> the file path ->> ", "doesDBFileExists ->> false\n", "openSQLiteDB ------ START ",
        "DBOpen Success ->> YES <<-\n", "createDBLayouts ------ END ----------true\n", "DBError Code = 0\n",
        "insertIntoDataBase ------ END ----------0\n", "seedIncludedItems ------ START ",
        "validateNewestLessons ------ END ----------true\n", "DB Error Code = ", "validateDatabase ------ END ",
        "sSQL = ", "iRowCount = 85\n", "getLessonsByInstrument ------ END "}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(log.find("Could not validate"), std::string::npos);

  std::ostringstream quiet;
  // Moves the log out and leaves the console empty at the same address, the one make() passes on.
  console.swap(quiet);
  make(false).getLessonsByInstrument(Instrument::Main);
  EXPECT_TRUE(console.str().empty()) << "nothing is printed outside debug mode";
}

// The folder does not exist, so opening fails and validation reports it on the console.
TEST_F(Catalogue, DebugLineForAFailedValidation) {
  database = (dir / "missing-folder" / "x.db").string();
  make(true).validateDatabase(database);
  EXPECT_NE(console.str().find("validateDatabase --- Could not validate Database check for more errors\n"),
            std::string::npos);
  EXPECT_NE(console.str().find("DBopen Failed ->> \n"), std::string::npos);
}

}  // namespace
}  // namespace nimbrel
