// The practice record as other programs and later versions leave it: held
// under a lock, changed in its tables and columns, reached through a link,
// with odd things at its journal's name and values no one can practise. The
// history in it is never set aside or lost, and what cannot be written says so.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "app/PracticeLog.h"
#include "app/PracticeWaiting.h"
#include "support/BoundedChild.h"
#include "support/OtherProgram.h"
#include "support/TempDir.h"

namespace nimbrel {
namespace {

namespace fs = std::filesystem;
using testsupport::OtherProgram;

// The same id is written out again in kPracticeRow. DamagedRows expects one lesson in all, so the
// two must stay equal, or a damaged row would fall under a lesson of its own and never mix with
// the good ones.
constexpr const char* kLesson = "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7";

// Every entry counts as one play. In a listen such as {10, 2, 8, 70} the second number is the
// wrong notes, which is where DamagedRows gets its 2 wrong notes per run.
PositionVisit shown(int position, double seconds, const std::string& started, std::vector<ListenResult> listens = {}) {
  return {.position = position, .seconds = seconds, .started = started, .plays = 1, .listens = std::move(listens)};
}

// A record of one visit with two positions (5 minutes), made by the app.
void practisedRecord(const fs::path& file) {
  // The log is a local, so it is closed by the time a test opens the file as another program. The
  // seconds are 180 + 120 = 300, the baseline that the sums in the tests start from. The function
  // returns nothing because ASSERT_TRUE can only be used where a plain return is allowed.
  auto log = PracticeLog::open(file).log;
  ASSERT_TRUE(log);
  const auto visit = log->beginVisit(kLesson, Instrument::Guitar, "2026-12-20T10:00:00");
  ASSERT_TRUE(visit);
  ASSERT_TRUE(log->addPositions(*visit,
                                std::vector{shown(1, 180, "2026-12-20T10:00:00"), shown(2, 120, "2026-12-20T10:03:00")},
                                "2026-12-20T10:05:00"));
}

// A file that cannot be opened reads as an empty string, so comparing it with the text a test put
// there fails instead of passing by chance.
std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Adds up what the app itself reports, not what the file's tables say. It gives 0 when the log has
// no lessons to show, which is also what a refused read gives.
double lessonSeconds(const PracticeLog& log) {
  double seconds = 0;
  for (const auto& lesson : log.lessons()) seconds += lesson.seconds;
  return seconds;
}

// Looks at the names in this one folder and not in those below it. The mark may stand anywhere in
// the name, so it is found whatever number follows it.
bool nothingSetAside(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().find(".damaged-") != std::string::npos) return false;
  }
  return true;
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct LockCase {
  const char* name;
  const char* begin;  // what the other program holds
  bool readsRefused;  // whether the app cannot read while it is held
};

// GoogleTest finds this by the argument's namespace. Without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const LockCase& c, std::ostream* out) { *out << c.name; }

// Only the TEST_P cases use this fixture, and they run as Locks/LockedRecord. The plain TESTs
// named LockedRecord further down have no parameter and run under the bare name.
class LockedRecord : public testing::TestWithParam<LockCase> {};

// One log lives through the whole test: it is opened under the lock, takes 60 seconds that it
// cannot write, and writes them itself with flush once the lock is gone. The sum then goes from
// 300 to 360.
TEST_P(LockedRecord, IsKeptAndWhatThisRunPractisesIsWrittenOnceTheLockGoes) {
  testsupport::TempDir dir;
  const fs::path file = dir / kPracticeLogFileName;
  practisedRecord(file);
  // Held by pointer so that the test can end the other program, and with it the lock, while the
  // log stays open.
  auto other = std::make_unique<OtherProgram>(file);
  ASSERT_TRUE(other->run(GetParam().begin));
  ASSERT_TRUE(other->count("SELECT COUNT(*) FROM practice") == 2 || GetParam().readsRefused);

  auto opened = PracticeLog::open(file);
  ASSERT_TRUE(opened.log) << "a busy record gave no record";
  EXPECT_FALSE(opened.setAside) << "a busy record was set aside";
  EXPECT_TRUE(nothingSetAside(dir.path()));
  PracticeLog& log = *opened.log;
  // An empty list alone would look like a record with no practice in it. readRefused tells the two
  // apart, so both are checked against the kind of lock.
  EXPECT_EQ(log.lessons().empty(), GetParam().readsRefused);
  EXPECT_EQ(log.readRefused(), GetParam().readsRefused);

  const auto visit = log.beginVisit(kLesson, Instrument::Guitar, "2026-12-24T09:00:00");
  ASSERT_TRUE(visit);
  // False here means not yet written, not lost: the row must show up as waiting, and no write
  // problem may be named. A flush tried under the same lock has to fail without changing that.
  EXPECT_FALSE(log.addPositions(*visit, std::vector{shown(3, 60, "2026-12-24T09:00:00", {{12, 1, 8, 80}})},
                                "2026-12-24T09:01:00"));
  EXPECT_TRUE(log.waiting());
  EXPECT_FALSE(log.writeProblem()) << "waiting for a lock is no write problem";
  EXPECT_FALSE(log.flush());

  // The lock must go before the flush. The flush then has to write the row, let the log read the
  // history it may have been refused before, and remove the waiting file.
  other.reset();
  EXPECT_TRUE(log.flush());
  EXPECT_FALSE(log.waiting());
  EXPECT_DOUBLE_EQ(lessonSeconds(log), 360);
  EXPECT_FALSE(log.readRefused());
  EXPECT_FALSE(fs::exists(waitingFileOf(file)));
}

// Two calls add to one visit while the record is locked, and the next open must write them as one
// visit with two rows: 2 + 2 rows of practice and 1 + 1 visits.
TEST_P(LockedRecord, RowsStillWaitingWhenTheAppEndsAreWrittenByTheNextLaunch) {
  testsupport::TempDir dir;
  const fs::path file = dir / kPracticeLogFileName;
  practisedRecord(file);
  {
    // Declared before the log, so it is destroyed after it. The log therefore closes while the
    // lock is still held and has no chance to write its rows on the way out.
    OtherProgram other(file);
    ASSERT_TRUE(other.run(GetParam().begin));
    auto log = PracticeLog::open(file).log;
    ASSERT_TRUE(log);
    const auto visit = log->beginVisit(kLesson, Instrument::Bass4, "2026-12-24T09:00:00");
    ASSERT_TRUE(visit);
    log->addPositions(*visit, std::vector{shown(1, 42.125, "2026-12-24T09:00:00")}, "2026-12-24T09:00:42");
    log->addPositions(*visit, std::vector{shown(2, 17.5, "2026-12-24T09:00:42")}, "2026-12-24T09:01:00");
    ASSERT_TRUE(log->waiting());
    // The app ends with the lock still held.
  }
  ASSERT_TRUE(fs::exists(waitingFileOf(file)));
  auto log = PracticeLog::open(file).log;
  ASSERT_TRUE(log);
  EXPECT_FALSE(log->waiting());
  EXPECT_FALSE(fs::exists(waitingFileOf(file)));
  // The sum is 359.625. 42.125 and 17.5 have exact binary values, so a waiting file that rounded
  // the seconds would show up here.
  EXPECT_DOUBLE_EQ(lessonSeconds(*log), 300 + 42.125 + 17.5);
  OtherProgram check(file);
  EXPECT_EQ(check.count("SELECT COUNT(*) FROM practice"), 4);
  EXPECT_EQ(check.count("SELECT COUNT(*) FROM visits"), 2);
  // A third launch finds nothing more to add.
  log.reset();
  log = PracticeLog::open(file).log;
  EXPECT_EQ(check.count("SELECT COUNT(*) FROM practice"), 4);
}

// A plain BEGIN takes no lock until a statement runs, hence the SELECT in the shared case, which
// holds a read lock until the transaction ends. BEGIN IMMEDIATE keeps other writers out but lets
// readers in. With a rollback journal, BEGIN EXCLUSIVE shuts out readers as well, so it is the one
// case where reads are refused.
INSTANTIATE_TEST_SUITE_P(Locks, LockedRecord,
                         testing::Values(LockCase{"Shared", "BEGIN; SELECT COUNT(*) FROM visits;", false},
                                         LockCase{"Reserved", "BEGIN IMMEDIATE", false},
                                         LockCase{"Exclusive", "BEGIN EXCLUSIVE", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LockedRecord, WhatWasWrittenBeforeAKillIsNotWrittenTwice) {
  // A run that wrote its rows and was killed before it could remove its
  // waiting file leaves both: the next launch adds nothing twice.
  testsupport::TempDir dir;
  const fs::path file = dir / kPracticeLogFileName;
  practisedRecord(file);
  std::map<long long, WaitingVisit> waiting;
  // Row 1 is the visit practisedRecord wrote, and the position repeats the 120 seconds already
  // stored with it. Added again, they would make the sum 420 instead of 300.
  waiting[1] = WaitingVisit{.row = 1,
                            .lesson = kLesson,
                            .instrument = Instrument::Guitar,
                            .started = "2026-12-20T10:00:00",
                            .ended = "2026-12-20T10:05:00",
                            .positions = {shown(2, 120, "2026-12-20T10:03:00")}};
  // The Writing state says that a write had begun, so the next open has to reckon with rows that
  // are already there. The test with the Waiting state further down expects the opposite from rows
  // that match just as well.
  ASSERT_TRUE(saveWaiting(file, waiting, WaitingState::Writing));
  auto log = PracticeLog::open(file).log;
  ASSERT_TRUE(log);
  EXPECT_DOUBLE_EQ(lessonSeconds(*log), 300);
  EXPECT_FALSE(fs::exists(waitingFileOf(file)));
}

// Two seconds on position 1 and one on position 2 of a guitar lesson, through
// the headless program.
int practiseThroughTheApp(const fs::path& docs, const fs::path& script) {
  std::ofstream(script) << "wait 300\nopen-lesson 1af35492-078a-4e8a-ae2f-323294fa34f7\nexpect-scene jamsession\n"
                           "wait 2000\ntap butNext\nwait 1000\ntap butHome\nwait 1000\nquit\n";
  // The quotes keep a path with spaces as one argument. The program's output is thrown away, so
  // its exit status is all the caller learns.
  const std::string command = "'" NIMBREL_APP_BINARY "' --headless --data-dir '" + docs.string() + "' --script '" +
                              script.string() + "' > /dev/null 2>&1";
  // std::system gives a wait status, not an exit code. A program ended by a signal gives -1, which
  // no exit code can equal.
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Each run practises about 3 seconds. The first leaves its rows in the waiting file, and the
// second must write those as well as its own: 1 + 2 visits, 2 + 2 + 2 rows and 300 + 3 + 3 = 306
// seconds.
TEST(LockedRecord, PracticeWhileAnotherProgramHoldsTheRecordReachesItLater) {
  testsupport::TempDir dir;
  const fs::path docs = dir / "docs";
  fs::create_directories(docs);
  const fs::path file = docs / kPracticeLogFileName;
  practisedRecord(file);
  {
    OtherProgram other(file);
    ASSERT_TRUE(other.run("BEGIN EXCLUSIVE"));
    ASSERT_EQ(practiseThroughTheApp(docs, dir / "script.txt"), 0);
  }
  EXPECT_TRUE(nothingSetAside(docs));
  EXPECT_TRUE(fs::exists(waitingFileOf(file))) << "the rows of a locked run were lost";
  ASSERT_EQ(practiseThroughTheApp(docs, dir / "script.txt"), 0);
  EXPECT_FALSE(fs::exists(waitingFileOf(file)));
  OtherProgram check(file);
  EXPECT_EQ(check.count("SELECT COUNT(*) FROM visits"), 3);
  EXPECT_EQ(check.count("SELECT COUNT(*) FROM practice"), 6);
  // The runs last as long as the clock says, a little off the scripted waits, so the sum is
  // rounded before it is compared.
  EXPECT_EQ(check.count("SELECT CAST(ROUND(SUM(seconds)) AS INTEGER) FROM practice"), 306);
}

TEST(LockedRecord, RowsThatOnlyWaitedAreAddedEvenWhenTheyMatchRowsThere) {
  // Two visits begun in the same second, the second kept out by a lock: its
  // rows are its own, not the first visit's written again.
  testsupport::TempDir dir;
  const fs::path file = dir / kPracticeLogFileName;
  practisedRecord(file);
  std::map<long long, WaitingVisit> waiting;
  // The key is negative and no row is named, unlike the killed run above, whose visit was already
  // row 1 of the record.
  waiting[-1] = WaitingVisit{.lesson = kLesson,
                             .instrument = Instrument::Guitar,
                             .started = "2026-12-20T10:00:00",
                             .ended = "2026-12-20T10:03:00",
                             .positions = {shown(1, 180, "2026-12-20T10:00:00")}};
  // Waiting says that no write was begun, so a matching row in the record must belong to someone
  // else. All 180 seconds count, giving 300 + 180 = 480, and a second visit appears.
  ASSERT_TRUE(saveWaiting(file, waiting, WaitingState::Waiting));
  auto log = PracticeLog::open(file).log;
  ASSERT_TRUE(log);
  EXPECT_DOUBLE_EQ(lessonSeconds(*log), 480);
  OtherProgram check(file);
  EXPECT_EQ(check.count("SELECT COUNT(*) FROM visits"), 2);
}

struct LaterVersion {
  const char* name;
  const char* change;  // SQL run on a record the app made
  const char* kept;    // a query whose count of 1 shows the change is still there
};

void PrintTo(const LaterVersion& c, std::ostream* out) { *out << c.name; }

class ChangedRecord : public testing::TestWithParam<LaterVersion> {};

// The old 300 seconds must still be readable after the change, and a new row of 30 must go in
// beside them, giving 330 seconds and three rows. The row brings a listen with it, so the case
// without a listens column also has to cope with a value it has no place for.
TEST_P(ChangedRecord, IsUsedForWhatItHoldsAndKeepsWhatItAdded) {
  testsupport::TempDir dir;
  const fs::path file = dir / kPracticeLogFileName;
  practisedRecord(file);
  {
    OtherProgram later(file);
    ASSERT_TRUE(later.run(GetParam().change)) << GetParam().change;
  }
  auto opened = PracticeLog::open(file);
  ASSERT_TRUE(opened.log);
  EXPECT_FALSE(opened.setAside);
  EXPECT_TRUE(nothingSetAside(dir.path()));
  EXPECT_DOUBLE_EQ(lessonSeconds(*opened.log), 300) << "the history before the change is gone";
  const auto visit = opened.log->beginVisit(kLesson, Instrument::Guitar, "2026-12-24T09:00:00");
  ASSERT_TRUE(visit);
  EXPECT_TRUE(opened.log->addPositions(*visit, std::vector{shown(4, 30, "2026-12-24T09:00:00", {{9, 0, 5, 90}})},
                                       "2026-12-24T09:00:30"))
      << opened.log->writeProblem().value_or("");
  EXPECT_FALSE(opened.log->writeProblem());
  EXPECT_DOUBLE_EQ(lessonSeconds(*opened.log), 330);
  // Closes the app's connection first, so the counts below are taken from what reached the file.
  opened.log.reset();
  OtherProgram check(file);
  EXPECT_EQ(check.count("SELECT COUNT(*) FROM practice"), 3);
  EXPECT_EQ(check.count(GetParam().kept), 1) << "the later version's addition is gone";
}

// The table is rebuilt because SQLite's ALTER TABLE will not add a NOT NULL column without a
// default. The first %s takes column definitions and the second the values for the old rows. The
// INSERT names no columns, so both must list them in the same order.
constexpr const char* kPracticeWithout = R"(
ALTER TABLE practice RENAME TO old_practice;
CREATE TABLE practice(id INTEGER PRIMARY KEY, visit INTEGER NOT NULL, Appid TEXT NOT NULL,
  InstrumentType TEXT NOT NULL, position INTEGER NOT NULL, seconds REAL NOT NULL, started TEXT NOT NULL,
  plays INTEGER NOT NULL%s);
INSERT INTO practice SELECT id, visit, Appid, InstrumentType, position, seconds, started, plays%s FROM old_practice;
DROP TABLE old_practice;
)";

// The filled-in SQL has to fit in 1023 characters, since snprintf cuts off what is longer.
std::string practiceWith(const char* columns, const char* values) {
  char sql[1024];
  std::snprintf(sql, sizeof sql, kPracticeWithout, columns, values);
  return sql;
}

// LaterVersion keeps only a pointer to its SQL, so these strings live at namespace scope and
// outlast every test. Here the two old rows get tempo 100 and mood 'calm', while the app must find
// values of its own for two columns it has never heard of.
const std::string kNewNotNullColumn =
    practiceWith(", listens INTEGER NOT NULL, tempo INTEGER NOT NULL, mood TEXT NOT NULL", ", listens, 100, 'calm'");
const std::string kListensDropped = practiceWith("", "");

// Every kept query must give 1. COUNT(*) = 2 is itself 1 when exactly the two old rows still hold
// their values. CREATE TABLE AS copies rows without their key, so a count of 1 in lesson_totals
// also shows that the new practice joined the existing total instead of starting a second row.
INSTANTIATE_TEST_SUITE_P(
    Versions, ChangedRecord,
    testing::Values(LaterVersion{"ATableMore",
                                 "CREATE TABLE goals(lesson TEXT, minutes REAL); INSERT INTO goals VALUES('a', 5)",
                                 "SELECT COUNT(*) FROM goals"},
                    LaterVersion{"AColumnWithADefault", "ALTER TABLE visits ADD COLUMN device TEXT DEFAULT 'phone'",
                                 "SELECT COUNT(*) FROM pragma_table_info('visits') WHERE name = 'device'"},
                    LaterVersion{"ANotNullColumnWithoutDefault", kNewNotNullColumn.c_str(),
                                 "SELECT COUNT(*) = 2 FROM practice WHERE tempo = 100 AND mood = 'calm'"},
                    LaterVersion{"TheListensColumnDropped", kListensDropped.c_str(),
                                 "SELECT COUNT(*) FROM pragma_table_info('practice') WHERE name = 'plays'"},
                    LaterVersion{"TotalsWithoutTheirKey",
                                 "CREATE TABLE t AS SELECT * FROM lesson_totals; DROP TABLE lesson_totals; "
                                 "ALTER TABLE t RENAME TO lesson_totals",
                                 "SELECT COUNT(*) FROM lesson_totals"}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike a lock, a refusal by the file must be named, with the trigger's own message in the text.
// The row waits all the same, and once the trigger is gone the same log writes it with flush,
// which also clears the problem.
TEST(ChangedRecord, AWriteTheFileRefusesIsNamedAndKeptForLater) {
  testsupport::TempDir dir;
  const fs::path file = dir / kPracticeLogFileName;
  practisedRecord(file);
  {
    OtherProgram later(file);
    ASSERT_TRUE(
        later.run("CREATE TRIGGER frozen BEFORE INSERT ON practice BEGIN SELECT RAISE(ABORT, 'the record "
                  "is frozen'); END"));
  }
  auto log = PracticeLog::open(file).log;
  ASSERT_TRUE(log);
  const auto visit = log->beginVisit(kLesson, Instrument::Guitar, "2026-12-24T09:00:00");
  ASSERT_TRUE(visit);
  EXPECT_FALSE(log->addPositions(*visit, std::vector{shown(1, 30, "2026-12-24T09:00:00")}, "2026-12-24T09:00:30"));
  ASSERT_TRUE(log->writeProblem());
  EXPECT_NE(log->writeProblem()->find("the record is frozen"), std::string::npos) << *log->writeProblem();
  EXPECT_TRUE(log->waiting());
  {
    OtherProgram mended(file);
    ASSERT_TRUE(mended.run("DROP TRIGGER frozen"));
  }
  EXPECT_TRUE(log->flush());
  EXPECT_FALSE(log->writeProblem());
  EXPECT_DOUBLE_EQ(lessonSeconds(*log), 330);
}

TEST(ChangedRecord, AReadOnlyFileIsReadAndItsWritesNamed) {
  testsupport::TempDir dir;
  const fs::path file = dir / kPracticeLogFileName;
  practisedRecord(file);
  // Only the file loses its write permission. The folder keeps its own, so new files can still be
  // made beside the record.
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  if (::access(file.c_str(), W_OK) == 0) GTEST_SKIP() << "file permissions do not bind this user (root)";
  auto log = PracticeLog::open(file).log;
  ASSERT_TRUE(log);
  EXPECT_DOUBLE_EQ(lessonSeconds(*log), 300);
  const auto visit = log->beginVisit(kLesson, Instrument::Guitar, "2026-12-24T09:00:00");
  EXPECT_FALSE(log->addPositions(*visit, std::vector{shown(1, 30, "2026-12-24T09:00:00")}, "2026-12-24T09:00:30"));
  ASSERT_TRUE(log->writeProblem());
  EXPECT_NE(log->writeProblem()->find("read-only"), std::string::npos) << *log->writeProblem();
}

// The link must still be a link after the write. Saving by renaming a new file over the name would
// replace it with a plain file and leave the real record at two rows instead of three.
TEST(LinkedRecord, IsFollowedAndWrittenWhereItLeads) {
  testsupport::TempDir dir;
  fs::create_directories(dir / "synced");
  const fs::path real = dir / "synced" / "practice.db";
  practisedRecord(real);
  const fs::path link = dir / kPracticeLogFileName;
  fs::create_symlink(real, link);
  auto opened = PracticeLog::open(link);
  ASSERT_TRUE(opened.log);
  EXPECT_FALSE(opened.setAside);
  EXPECT_DOUBLE_EQ(lessonSeconds(*opened.log), 300);
  const auto visit = opened.log->beginVisit(kLesson, Instrument::Guitar, "2026-12-24T09:00:00");
  EXPECT_TRUE(opened.log->addPositions(*visit, std::vector{shown(1, 30, "2026-12-24T09:00:00")}, "x"));
  opened.log.reset();
  EXPECT_TRUE(fs::is_symlink(link));
  OtherProgram check(real);
  EXPECT_EQ(check.count("SELECT COUNT(*) FROM practice"), 3);
}

struct JournalCase {
  const char* name;
  const char* suffix;  // of SQLite's file beside the record
  std::function<void(const fs::path& journal, const fs::path& dir)> make;
};

void PrintTo(const JournalCase& c, std::ostream* out) { *out << c.name; }

class OddJournal : public testing::TestWithParam<JournalCase> {};

// The checks run in a child that is given 20 seconds. GoogleTest failures in a child would not
// reach this process, so each step has its own exit code: 1 for no record or one set aside, 2 for
// a lost history, 3 for a refused write and 4 for a sum other than 330.
TEST_P(OddJournal, IsMovedOutOfTheWayAndTheRecordKept) {
  testsupport::TempDir dir;
  const fs::path file = dir / kPracticeLogFileName;
  practisedRecord(file);
  fs::path journal = file;
  // += joins the suffix to the file's name, where / would make it an entry below the record.
  journal += GetParam().suffix;
  GetParam().make(journal, dir.path());
  // In a child that an alarm ends: SQLite waits for ever on a FIFO.
  const auto status = testsupport::exitStatusInChild(
      [&] {
        auto opened = PracticeLog::open(file);
        if (!opened.log || opened.setAside) return 1;
        if (lessonSeconds(*opened.log) != 300) return 2;
        const auto visit = opened.log->beginVisit(kLesson, Instrument::Guitar, "2026-12-24T09:00:00");
        if (!opened.log->addPositions(*visit, std::vector{shown(1, 30, "2026-12-24T09:00:00")}, "x")) return 3;
        return lessonSeconds(*opened.log) == 330 ? 0 : 4;
      },
      20);
  ASSERT_TRUE(status) << "the record's open hung or crashed";
  EXPECT_EQ(*status, 0);
  EXPECT_FALSE(fs::exists(file.string() + ".damaged-1")) << "the record was set aside";
  // A plain file or nothing at all may be at the name afterwards. The link is asked about by
  // itself because exists and is_fifo follow links, so a link to nothing would look like no file.
  EXPECT_FALSE(fs::is_symlink(journal) || fs::is_fifo(journal) || fs::is_directory(journal));
  // Only the case that links to a file makes these notes. They must come through unchanged, as the
  // link may be moved but not written or emptied through.
  if (fs::exists(dir / "notes.txt")) EXPECT_EQ(readAll(dir / "notes.txt"), "a player's notes");
}

// The first four take the name of SQLite's rollback journal, the last two the names of the log and
// shared index it uses in write-ahead mode.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OddJournal,
    testing::Values(
        JournalCase{"Fifo", "-journal",
                    [](const fs::path& j, const fs::path&) { ASSERT_EQ(::mkfifo(j.c_str(), 0644), 0); }},
        JournalCase{"Folder", "-journal", [](const fs::path& j, const fs::path&) { fs::create_directory(j); }},
        JournalCase{"LinkToAFile", "-journal",
                    [](const fs::path& j, const fs::path& dir) {
                      std::ofstream(dir / "notes.txt") << "a player's notes";
                      fs::create_symlink(dir / "notes.txt", j);
                    }},
        JournalCase{"LinkToNothing", "-journal",
                    [](const fs::path& j, const fs::path& dir) { fs::create_symlink(dir / "gone", j); }},
        JournalCase{"FifoAsTheWriteAheadLog", "-wal",
                    [](const fs::path& j, const fs::path&) { ASSERT_EQ(::mkfifo(j.c_str(), 0644), 0); }},
        JournalCase{"FolderAsItsIndex", "-shm", [](const fs::path& j, const fs::path&) { fs::create_directory(j); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder has a file in it, so neither a plain remove nor a rename over it can clear the name.
// The app must begin its record all the same and leave that file as it was.
TEST(LeftBeside, AFolderWhereANewRecordIsMadeKeepsNoRecordFromBeingKept) {
  testsupport::TempDir dir;
  const fs::path file = dir / kPracticeLogFileName;
  const fs::path fresh = file.string() + ".new";
  fs::create_directory(fresh);
  std::ofstream(fresh / "kept.txt") << "a player's file";
  auto opened = PracticeLog::open(file);
  ASSERT_TRUE(opened.log) << "no record could be begun";
  const auto visit = opened.log->beginVisit(kLesson, Instrument::Guitar, "2026-12-24T09:00:00");
  EXPECT_TRUE(opened.log->addPositions(*visit, std::vector{shown(1, 30, "2026-12-24T09:00:00")}, "x"));
  EXPECT_EQ(readAll(fresh / "kept.txt"), "a player's file");
}

TEST(LeftBeside, ALinkAtTheWaitingFilesNameIsNotWrittenThrough) {
  testsupport::TempDir dir;
  fs::create_directories(dir / "docs");
  const fs::path file = dir / "docs" / kPracticeLogFileName;
  practisedRecord(file);
  std::ofstream(dir / "outside.txt") << "not the app's";
  fs::create_symlink(dir / "outside.txt", waitingFileOf(file));
  {
    // The exclusive lock forces the row into the waiting file, whose name is taken by the link.
    // The link has to be replaced, not followed: the file outside keeps its text, and the next
    // open still finds the row, making 300 + 30 = 330.
    OtherProgram other(file);
    ASSERT_TRUE(other.lockExclusively());
    auto log = PracticeLog::open(file).log;
    ASSERT_TRUE(log);
    const auto visit = log->beginVisit(kLesson, Instrument::Guitar, "2026-12-24T09:00:00");
    EXPECT_FALSE(log->addPositions(*visit, std::vector{shown(1, 30, "2026-12-24T09:00:00")}, "x"));
  }
  EXPECT_EQ(readAll(dir / "outside.txt"), "not the app's");
  EXPECT_FALSE(fs::is_symlink(waitingFileOf(file)));
  auto log = PracticeLog::open(file).log;
  EXPECT_DOUBLE_EQ(lessonSeconds(*log), 330) << "the waiting rows were lost";
}

// The SQL is a std::string because several cases are put together from kPracticeRow at run time.
// Some cases change an existing total instead of adding a row.
struct DamagedRow {
  const char* name;
  std::string insert;  // a row no one can have practised, beside the good ones
};

void PrintTo(const DamagedRow& c, std::ostream* out) { *out << c.name; }

class DamagedRows : public testing::TestWithParam<DamagedRow> {};

// The good rows are 180 + 120 seconds on the 20th and 60 on the 21st: 360 seconds, 6 minutes and a
// streak of 2 days. Each read must give these figures whatever the damage.
TEST_P(DamagedRows, AreLeftOutOfEveryRead) {
  testsupport::TempDir dir;
  const fs::path file = dir / kPracticeLogFileName;
  practisedRecord(file);
  {
    auto log = PracticeLog::open(file).log;
    const auto visit = log->beginVisit(kLesson, Instrument::Guitar, "2026-12-21T10:00:00");
    // This becomes row 3 of practice, after the two from practisedRecord. The damaged listens
    // below name practice 3, so they land beside this good listen with its 2 wrong notes.
    ASSERT_TRUE(log->addPositions(*visit, std::vector{shown(1, 60, "2026-12-21T10:00:00", {{10, 2, 8, 70}})}, "x"));
  }
  {
    OtherProgram edit(file);
    ASSERT_TRUE(edit.run(GetParam().insert)) << GetParam().insert;
  }
  auto log = PracticeLog::open(file).log;
  ASSERT_TRUE(log);
  double minutes = 0;
  for (const auto& day : log->minutesPerDay("2026-12-01", "2026-12-31")) {
    // Checked day by day, since a sum alone could hide a day that is too large behind one that is
    // negative. No day can hold more than 1440 minutes.
    EXPECT_TRUE(std::isfinite(day.minutes));
    EXPECT_LE(day.minutes, 24 * 60);
    minutes += day.minutes;
  }
  EXPECT_NEAR(minutes, 6, 1e-9) << "the damaged row counted, or the good ones did not";
  EXPECT_EQ(log->streak("2026-12-21"), 2);
  const auto lessons = log->lessons();
  ASSERT_EQ(lessons.size(), 1u);
  // The cases that alter lesson_totals are caught here: a stored total of 1e308 must not come out
  // as the lesson's time.
  EXPECT_DOUBLE_EQ(lessons[0].seconds, 360);
  EXPECT_GE(lessons[0].listens, 0);
  const auto weak = log->weakest(4);
  ASSERT_EQ(weak.size(), 1u);
  // A plain average would give (2 - 90) / 2 = -44 with the negative listen and 500001 with the
  // million, so 2 shows that the damaged one was left out.
  EXPECT_DOUBLE_EQ(weak[0].wrongPerRun, 2);
}

// Stops after the instrument. Each case adds the position, seconds, start, plays and listens and
// closes the bracket, so only the value under test need differ from a believable row.
const std::string kPracticeRow =
    "INSERT INTO practice(visit, Appid, InstrumentType, position, seconds, started, plays, listens) VALUES(1, "
    "'1ecf1afa-7e10-43bd-a614-bb280d3ed1c7', 'Guitar', ";

// SQLite reads 9e999 as infinity, and a REAL column keeps 'lots' as text because it is no number.
// The -600 seconds would pull the lesson's 360 down to -240, and position 0 would add a seventh
// minute to the 6.
INSTANTIATE_TEST_SUITE_P(
    Rows, DamagedRows,
    testing::Values(
        DamagedRow{"ATrillionSeconds", (kPracticeRow + "1, 1e12, '2026-12-20T11:00:00', 0, 0)")},
        DamagedRow{"InfiniteSeconds", (kPracticeRow + "1, 9e999, '2026-12-20T11:00:00', 0, 0)")},
        DamagedRow{"NegativeSeconds", (kPracticeRow + "1, -600, '2026-12-20T11:00:00', 0, 0)")},
        DamagedRow{"TextSeconds", (kPracticeRow + "1, 'lots', '2026-12-20T11:00:00', 0, 0)")},
        DamagedRow{"PositionZero", (kPracticeRow + "0, 60, '2026-12-20T11:00:00', 0, 0)")},
        DamagedRow{"AMillionPlays", (kPracticeRow + "1, 60, '2026-12-20T11:00:00', 1000000, 0)")},
        DamagedRow{"HugeTotals", "UPDATE lesson_totals SET seconds = 1e308"},
        DamagedRow{"NegativeRuns", "UPDATE lesson_totals SET listens = -5"},
        DamagedRow{"MoreCleanRunsThanRuns", "UPDATE lesson_totals SET cleanListens = listens + 7"},
        DamagedRow{"NegativeWrongNotes",
                   "INSERT INTO listens(practice, notesRight, notesWrong, seconds, evenness) VALUES(3, 5, -90, 4, 50)"},
        DamagedRow{"AMillionWrongNotes",
                   "INSERT INTO listens(practice, notesRight, notesWrong, seconds, evenness) "
                   "VALUES(3, 5, 1000000, 4, 50)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nimbrel
