// The practice record in its SQLite file: what is written comes back in the
// queries, a file that is no record is kept aside, and the CSV export.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <sstream>

#include "app/CalendarDays.h"
#include "app/PracticeLog.h"
#include "support/PracticeCsvFile.h"
#include "support/TempDir.h"

namespace nimbrel {
namespace {

// Drives the practice record through its own calls on real SQLite files in temporary folders: a
// visit is begun, positions are added under its id, and the queries are asked for the sums. A
// second, raw SQLite connection reads the stored rows, plants large counts or holds a lock. The
// damage tests put something else in the record's place before opening it and compare what was set
// aside with what was there. The last test covers the day arithmetic on its own.
constexpr const char* kLesson = "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7";
constexpr const char* kOther = "9acd4d8c-0a9b-4ba5-afb5-d03d8addb91c";

// Binary mode leaves the bytes as they are, so a file set aside can be compared exactly. A file
// that cannot be opened reads as an empty string.
std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

PositionVisit shown(int position, double seconds, std::string started, int plays = 0,
                    std::vector<ListenResult> listens = {}) {
  return {.position = position,
          .seconds = seconds,
          .started = std::move(started),
          .plays = plays,
          .listens = std::move(listens)};
}

// The member order matters: file is built from dir, and log, declared last, is closed before the
// folder goes away.
struct Record {
  testsupport::TempDir dir;
  std::filesystem::path file = dir / kPracticeLogFileName;
  std::unique_ptr<PracticeLog> log;

  Record() { reopen(); }
  // The old connection is closed before the new one opens, so what a test reads afterwards comes
  // from the file. The assertion needs a void function and could not stand in the constructor
  // itself; when it fails, log is null.
  void reopen() {
    log.reset();
    log = PracticeLog::open(file).log;
    ASSERT_TRUE(log);
  }
};

TEST(PracticeLog, WhatIsWrittenComesBackAfterAReopen) {
  Record r;
  const auto visit = r.log->beginVisit(kLesson, Instrument::Guitar, "2026-12-20T10:00:00");
  ASSERT_TRUE(visit);
  const std::vector<PositionVisit> first{shown(1, 180, "2026-12-20T10:00:00", 2),
                                         shown(2, 120, "2026-12-20T10:03:00", 0, {{15, 0, 9.5, 90}, {15, 3, 11, 70}})};
  ASSERT_TRUE(r.log->addPositions(*visit, first, "2026-12-20T10:05:00"));
  r.reopen();
  const auto lessons = r.log->lessons();
  ASSERT_EQ(lessons.size(), 1u);
  EXPECT_EQ(lessons[0].lesson, kLesson);
  EXPECT_EQ(lessons[0].instrument, Instrument::Guitar);
  // The sum is 180 + 120 seconds. The last practice time is the start of the latest position,
  // 10:03, and not the 10:05 given with the write. Of the two listens, the one with 0 wrong notes
  // counts as clean.
  EXPECT_DOUBLE_EQ(lessons[0].seconds, 300);
  EXPECT_EQ(lessons[0].lastPractised, "2026-12-20T10:03:00");
  EXPECT_EQ(lessons[0].listens, 2);
  EXPECT_EQ(lessons[0].cleanListens, 1);

  // The table rows as the record keeps them.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(r.file.string().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* rows = nullptr;
  sqlite3_prepare_v2(
      db, "SELECT Appid, InstrumentType, position, seconds, started, plays, listens FROM practice ORDER BY id", -1,
      &rows, nullptr);
  std::vector<std::string> got;
  while (sqlite3_step(rows) == SQLITE_ROW) {
    std::ostringstream row;
    // SQLite's text pointers hold only until the next step, so each row is copied into a string at
    // once.
    row << sqlite3_column_text(rows, 0) << " " << sqlite3_column_text(rows, 1) << " " << sqlite3_column_int(rows, 2)
        << " " << sqlite3_column_double(rows, 3) << " " << sqlite3_column_text(rows, 4) << " "
        << sqlite3_column_int(rows, 5) << " " << sqlite3_column_int(rows, 6);
    got.push_back(row.str());
  }
  // The statement has to go first: sqlite3_close refuses while one is still open.
  sqlite3_finalize(rows);
  sqlite3_close(db);
  EXPECT_EQ(got, (std::vector<std::string>{std::string(kLesson) + " Guitar 1 180 2026-12-20T10:00:00 2 0",
                                           std::string(kLesson) + " Guitar 2 120 2026-12-20T10:03:00 0 2"}));
}

TEST(PracticeLog, DaysStreakMostPractisedAndWeakest) {
  Record r;
  auto visit = r.log->beginVisit(kLesson, Instrument::Guitar, "2026-12-22T09:00:00");
  ASSERT_TRUE(r.log->addPositions(
      *visit,
      std::vector{shown(1, 600, "2026-12-22T09:00:00"), shown(3, 60, "2026-12-22T09:10:00", 0, {{12, 4, 8, 60}})},
      "2026-12-22T09:11:00"));
  visit = r.log->beginVisit(kOther, Instrument::Ukulele, "2026-12-23T20:00:00");
  ASSERT_TRUE(r.log->addPositions(*visit, std::vector{shown(2, 90, "2026-12-23T20:00:00", 0, {{10, 1, 7, 80}})},
                                  "2026-12-23T20:01:30"));
  visit = r.log->beginVisit(kLesson, Instrument::Guitar, "2026-12-24T08:00:00");
  ASSERT_TRUE(r.log->addPositions(*visit, std::vector{shown(1, 30, "2026-12-24T08:00:00")}, "2026-12-24T08:00:30"));

  // Both end days are counted, and 22 December falls outside. 90 seconds make 1.5 minutes, 30 make
  // 0.5.
  const auto days = r.log->minutesPerDay("2026-12-23", "2026-12-24");
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days[0].day, "2026-12-23");
  EXPECT_EQ(days[0].instrument, Instrument::Ukulele);
  EXPECT_DOUBLE_EQ(days[0].minutes, 1.5);
  EXPECT_EQ(days[1].day, "2026-12-24");
  EXPECT_DOUBLE_EQ(days[1].minutes, 0.5);

  // Practice lies on the 22nd, 23rd and 24th. Asked on the 25th, the run that ended the day before
  // still counts 3; by the 26th a whole day has been missed and the streak is 0.
  EXPECT_EQ(r.log->streak("2026-12-24"), 3);
  EXPECT_EQ(r.log->streak("2026-12-25"), 3) << "a streak may end yesterday";
  EXPECT_EQ(r.log->streak("2026-12-26"), 0);
  EXPECT_EQ(r.log->streak("2026-12-23"), 2) << "later days do not count";

  const auto most = r.log->mostPractised(1);
  ASSERT_EQ(most.size(), 1u);
  EXPECT_EQ(most[0].lesson, kLesson);
  // 600 + 60 + 30 seconds over two visits, against 90 for the other lesson.
  EXPECT_DOUBLE_EQ(most[0].seconds, 690);

  // Five were asked for, but only the two positions with listens appear. Position 3 comes first
  // with 4 wrong notes in its one run against 1, and its right share is 12 of 12 + 4, or 0.75.
  const auto weak = r.log->weakest(5);
  ASSERT_EQ(weak.size(), 2u);
  EXPECT_EQ(weak[0].lesson, kLesson);
  EXPECT_EQ(weak[0].position, 3);
  EXPECT_DOUBLE_EQ(weak[0].wrongPerRun, 4);
  EXPECT_DOUBLE_EQ(weak[0].rightShare, 12.0 / 16);
  EXPECT_EQ(weak[1].instrument, Instrument::Ukulele);
}

TEST(PracticeLog, TheCsvHasOneRowPerPositionVisit) {
  Record r;
  const auto visit = r.log->beginVisit(kLesson, Instrument::Bass4, "2026-12-24T08:00:00");
  ASSERT_TRUE(
      r.log->addPositions(*visit,
                          std::vector{shown(1, 61.5, "2026-12-24T08:00:00", 3, {{15, 2, 9, 88}, {15, 0, 8, 95}}),
                                      shown(2, 5, "2026-12-24T08:01:01")},
                          "2026-12-24T08:01:06"));
  const auto csv = r.dir / "export.csv";
  ASSERT_EQ(testsupport::exportToEnd(*r.log, csv, {{kLesson, "C Major"}}).stage, ExportStage::Done);
  // The first row sums its two listens: 15 + 15 right, 2 + 0 wrong. The second has none and gets
  // zeros, not empty fields.
  EXPECT_EQ(readAll(csv),
            "Appid,InstrumentType,position,seconds,started,plays,listens,right,wrong,lessonName,instrumentName\n" +
                std::string(kLesson) + ",Bass4,1,61.500,2026-12-24T08:00:00,3,2,30,2,C Major,Bass\n" + kLesson +
                ",Bass4,2,5.000,2026-12-24T08:01:01,0,0,0,0,C Major,Bass\n");
  // The export does not create a missing folder; it ends in a stage other than Done.
  EXPECT_NE(testsupport::exportToEnd(*r.log, r.dir / "no-such-folder" / "export.csv").stage, ExportStage::Done);
}

TEST(PracticeLog, TheExportReadsPagesInTheOrderWrittenWithTheListenRunsSummed) {
  Record r;
  // An empty record answers with 0 and an empty page. Both are values, unlike the empty optional
  // that a failed read gives.
  EXPECT_EQ(r.log->lastVisitId(), 0);
  EXPECT_EQ(r.log->visitsAfter(0, 10), std::vector<ExportedVisit>{});
  for (int visit = 0; visit < 3; ++visit) {
    const auto id = r.log->beginVisit(kLesson, Instrument::Bass4, "2026-12-24T08:00:00");
    ASSERT_TRUE(
        r.log->addPositions(*id,
                            std::vector{shown(1, 10, "2026-12-24T08:00:00", visit, {{15, 2, 9, 88}, {14, 1, 9, 80}}),
                                        shown(2, 20.5, "2026-12-24T08:00:10")},
                            "2026-12-24T08:00:31"));
  }
  // These ids count position rows, not visits: three visits of two positions each give 6.
  EXPECT_EQ(r.log->lastVisitId(), 6);
  std::vector<long long> ids;
  // Each page starts after the last id of the one before. With six rows and pages of 4 the loop
  // sees ids 1 to 4, then 5 and 6, then an empty page, which ends it.
  for (long long after = 0;;) {
    const auto page = r.log->visitsAfter(after, 4);
    ASSERT_TRUE(page);
    if (page->empty()) break;
    EXPECT_LE(page->size(), 4u);
    for (const auto& visit : *page) ids.push_back(visit.id);
    after = page->back().id;
  }
  EXPECT_EQ(ids, (std::vector<long long>{1, 2, 3, 4, 5, 6}));
  // Row 3 is the first position of the second round, where visit is 1, hence plays 1. Its runs add
  // up to 15 + 14 right and 2 + 1 wrong.
  const auto last = r.log->visitsAfter(2, 2);
  ASSERT_TRUE(last);
  ASSERT_EQ(last->size(), 2u);
  const ExportedVisit& third = (*last)[0];
  EXPECT_EQ(third.id, 3);
  EXPECT_EQ(third.lesson, kLesson);
  EXPECT_EQ(third.instrument, "Bass4");
  EXPECT_EQ(third.position, 1);
  EXPECT_DOUBLE_EQ(third.seconds, 10);
  EXPECT_EQ(third.started, "2026-12-24T08:00:00");
  EXPECT_EQ(third.plays, 1);
  EXPECT_EQ(third.listens, 2);
  EXPECT_EQ(third.right, 29);
  EXPECT_EQ(third.wrong, 3);
  EXPECT_EQ((*last)[1].right, 0) << "a position without listen runs";
}

TEST(PracticeLog, TheExportSumsAreNotCutTo32Bits) {
  Record r;
  const auto id = r.log->beginVisit(kLesson, Instrument::Guitar, "2026-12-24T08:00:00");
  ASSERT_TRUE(r.log->addPositions(*id, std::vector{shown(1, 10, "2026-12-24T08:00:00", 0, {{90'000, 0, 9, 88}})},
                                  "2026-12-24T08:00:10"));
  // 40,000 runs of 100,000 notes each: more than 32 bits hold in all.
  {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(r.file.string().c_str(), &other), SQLITE_OK);
    // The recursive query counts i from 1 to 40000 and adds one run per count to practice row 1,
    // the only row of this new record.
    ASSERT_EQ(sqlite3_exec(other,
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
                           "INSERT INTO listens(practice, notesRight, notesWrong, seconds, evenness) "
                           "SELECT 1, 100000, 0, 9, 88 FROM n",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
  }
  const auto page = r.log->visitsAfter(0, 1);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->size(), 1u);
  // 40,000 times 100,000 plus the 90,000 of the first run, above the 2,147,483,647 that a signed
  // 32-bit integer holds.
  EXPECT_EQ((*page)[0].right, 4'000'090'000LL);
}

TEST(PracticeLog, TheExportReadsDoNotWaitForAnotherProgramsLock) {
  Record r;
  const auto id = r.log->beginVisit(kLesson, Instrument::Guitar, "2026-12-24T08:00:00");
  ASSERT_TRUE(r.log->addPositions(*id, std::vector{shown(1, 10, "2026-12-24T08:00:00")}, "2026-12-24T08:00:10"));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(r.file.string().c_str(), &other), SQLITE_OK);
  // An exclusive transaction shuts out readers only while the record uses a rollback journal. In
  // WAL mode reads would pass, and the two expectations below would fail.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_FALSE(r.log->visitsAfter(0, 10));
  EXPECT_FALSE(r.log->lastVisitId());
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  const auto page = r.log->visitsAfter(0, 10);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->size(), 1u);
  EXPECT_EQ(r.log->lastVisitId(), 1);
}

TEST(PracticeLog, AWriteForNoVisitKeepsNothing) {
  Record r;
  EXPECT_FALSE(r.log->addPositions(42, std::vector{shown(1, 10, "2026-12-24T08:00:00")}, "2026-12-24T08:00:10"));
  EXPECT_TRUE(r.log->lessons().empty());
}

struct DamagedCase {
  const char* name;
  void (*make)(const std::filesystem::path& file);
};

class DamagedRecord : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedRecord, IsKeptAsideAndANewRecordBegins) {
  testsupport::TempDir dir;
  const auto file = dir / kPracticeLogFileName;
  GetParam().make(file);
  // Taken before the open, which moves the file away. A folder has no bytes to read, so a fixed
  // word represents it.
  const auto before = std::filesystem::is_directory(file) ? std::string("folder") : readAll(file);
  auto opened = PracticeLog::open(file);
  ASSERT_TRUE(opened.log);
  ASSERT_TRUE(opened.setAside);
  EXPECT_EQ(opened.setAside->filename().string(), std::string(kPracticeLogFileName) + ".damaged-1");
  // Kept as it was.
  EXPECT_EQ(std::filesystem::is_directory(*opened.setAside) ? std::string("folder") : readAll(*opened.setAside),
            before);
  const auto visit = opened.log->beginVisit(kLesson, Instrument::Guitar, "2026-12-24T08:00:00");
  ASSERT_TRUE(visit);
  EXPECT_TRUE(
      opened.log->addPositions(*visit, std::vector{shown(1, 10, "2026-12-24T08:00:00")}, "2026-12-24T08:00:10"));
  EXPECT_EQ(opened.log->lessons().size(), 1u);
}

// Not all of these are unreadable to SQLite: it takes a file of zero bytes for an empty database,
// and the last case is a valid one with a different table. Checking merely that SQLite opens the
// file would let both through.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedRecord,
    testing::Values(
        DamagedCase{"Garbage", [](const std::filesystem::path& f) { std::ofstream(f) << "not a database at all\n"; }},
        DamagedCase{"ZeroBytes", [](const std::filesystem::path& f) { std::ofstream{f}; }},
        DamagedCase{"AFolder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); }},
        DamagedCase{"CutShort",
                    [](const std::filesystem::path& f) {
                      { auto log = PracticeLog::open(f).log; }
                      // The block above has closed the record before the cut, so the log writes
                      // nothing after it.
                      std::filesystem::resize_file(f, 1500);
                    }},
        DamagedCase{"AnotherDatabase",
                    [](const std::filesystem::path& f) {
                      sqlite3* db = nullptr;
                      sqlite3_open(f.string().c_str(), &db);
                      sqlite3_exec(db, "CREATE TABLE lessons(id TEXT)", nullptr, nullptr, nullptr);
                      sqlite3_close(db);
                    }}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST(PracticeLog, ASecondDamagedFileTakesTheNextFreeName) {
  testsupport::TempDir dir;
  const auto file = dir / kPracticeLogFileName;
  std::ofstream(file) << "garbage one";
  // The opened record is a temporary, so its connection closes with this statement, leaving the
  // damaged file aside and a new record at the old path.
  ASSERT_TRUE(PracticeLog::open(file).setAside);
  { auto log = PracticeLog::open(file).log; }
  // The stream closes at the end of this statement, so the text is in the file before the next
  // open reads it.
  std::ofstream(file, std::ios::trunc) << "garbage two";
  const auto opened = PracticeLog::open(file);
  ASSERT_TRUE(opened.setAside);
  EXPECT_EQ(opened.setAside->filename().string(), std::string(kPracticeLogFileName) + ".damaged-2");
  EXPECT_EQ(readAll(dir / (std::string(kPracticeLogFileName) + ".damaged-1")), "garbage one");
}

TEST(CalendarDays, NumbersAndTextGoBothWays) {
  // Days are counted from 1 January 1970, which is day 0, and a time after the date is ignored.
  EXPECT_EQ(dayNumber("1970-01-01"), 0);
  EXPECT_EQ(dayNumber("2026-12-24T13:05:09"), dayNumber("2026-12-24"));
  EXPECT_EQ(*dayNumber("2027-01-01") - *dayNumber("2026-12-31"), 1);
  EXPECT_EQ(*dayNumber("2028-03-01") - *dayNumber("2028-02-28"), 2) << "2028 is a leap year";
  // November has 30 days, so 30 days back from 24 December is the 24th again.
  EXPECT_EQ(dayText(*dayNumber("2026-12-24") - 30), "2026-11-24");
  // An impossible day or month, a two-digit year, slashes and an empty text each give no number,
  // rather than being moved to a nearby date.
  for (const char* bad : {"2026-02-30", "2026-13-01", "26-12-24", "2026/12/24", ""})
    EXPECT_FALSE(dayNumber(bad)) << bad;
}

}  // namespace
}  // namespace nimbrel
