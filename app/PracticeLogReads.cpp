/*
 * Answers questions about the stored practice by running SELECTs built from the columns the file
 * has and turning their rows into plain structs. A read calls readable() before it looks at the
 * schema, and gives an empty answer when a column it cannot do without is missing. The reads are
 * const, yet they share mutable state in db_: readRefused says whether a lock got in the way, and
 * lastLessons holds the list to give in that case.
 */
#include <algorithm>
#include <cmath>

#include "app/CalendarDays.h"
#include "app/PracticeBounds.h"
#include "app/PracticeLog.h"
#include "app/PracticeLogFile.h"
#include "app/PracticeLogSql.h"

namespace nimbrel {

using namespace practice_sql;

namespace {

namespace bounds = practice_bounds;

std::optional<Instrument> instrumentOf(sqlite3_stmt* statement, int column) {
  return storedInstrumentFromCode(columnText(statement, column));
}

Statement prepared(sqlite3* db, const std::string& sql) { return prepare(db, sql.c_str()); }

}  // namespace

// Every read starts here: a record not yet checked is checked first, and a
// read that another program's lock refuses is noted.
bool PracticeLog::readable() const {
  const RecordCheck check = ensureChecked(*db_);
  db_->readRefused = check == RecordCheck::Busy;
  return check == RecordCheck::Ready;
}

// When the record cannot be read, or a lock stops the stepping halfway, the last complete list is
// given in place of an empty or short one.
std::vector<LessonPractice> PracticeLog::lessons() const {
  std::vector<LessonPractice> out;
  if (!readable()) return db_->lastLessons;
  const auto& totals = db_->schema.totals;
  if (!totals.has("Appid") || !totals.has("InstrumentType") || !totals.has("seconds")) return out;
  // An optional column the table lacks becomes a literal, so the column numbers below stay fixed:
  // without cleanListens, column 5 is still there and reads 0.
  const std::string sql = "SELECT Appid, InstrumentType, seconds, " + totals.columnOr("lastPractised", "''") + ", " +
                          totals.columnOr("listens", "0") + ", " + totals.columnOr("cleanListens", "0") +
                          " FROM lesson_totals";
  auto query = prepared(db_->connection.get(), sql);
  int step = SQLITE_ROW;
  while (query && (step = sqlite3_step(query.get())) == SQLITE_ROW) {
    const auto instrument = instrumentOf(query.get(), 1);
    const double seconds = sqlite3_column_double(query.get(), 2);
    const long long listens = sqlite3_column_int64(query.get(), 4);
    const long long clean = sqlite3_column_int64(query.get(), 5);
    // SQLite gives 0.0 for a NULL read as a double, so the type is asked for as well. The negated
    // comparisons also refuse a NaN, and 5 listens with 6 clean ones is damage too.
    const bool damaged = sqlite3_column_type(query.get(), 2) == SQLITE_NULL || !(seconds >= 0) ||
                         !(seconds <= bounds::kLessonSeconds) || listens < 0 || listens > bounds::kLessonCount ||
                         clean < 0 || clean > listens;
    if (!instrument || damaged) continue;
    out.push_back({.lesson = columnText(query.get(), 0),
                   .instrument = *instrument,
                   .seconds = seconds,
                   .lastPractised = columnText(query.get(), 3),
                   .listens = static_cast<int>(listens),
                   .cleanListens = static_cast<int>(clean)});
  }
  // The low byte is the primary result code, so extended codes are caught as well:
  // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
  if ((step & 0xff) == SQLITE_BUSY || (step & 0xff) == SQLITE_LOCKED) {
    db_->readRefused = true;
    return db_->lastLessons;
  }
  db_->lastLessons = out;
  return out;
}

std::vector<DayMinutes> PracticeLog::minutesPerDay(const std::string& firstDay, const std::string& lastDay) const {
  std::vector<DayMinutes> out;
  if (!readable()) return out;
  const auto& practice = db_->schema.practice;
  if (!practice.has("started") || !practice.has("InstrumentType") || !practice.has("seconds")) return out;
  // Bounds on the start times themselves, so the index on them serves.
  auto query = prepared(db_->connection.get(),
                        "SELECT substr(p.started, 1, 10) AS day, p.InstrumentType, SUM(p.seconds) / 60.0 FROM "
                        "practice p WHERE p.started >= ? AND p.started < ? AND " +
                            practisable(practice, "p") +
                            " GROUP BY day, p.InstrumentType ORDER BY day, "
                            "p.InstrumentType");
  if (!query) return out;
  bindText(query.get(), 1, firstDay);
  // Start times compare as text, so "T99" closes the range after the last day's times:
  // "2026-12-24T23:59" sorts below "2026-12-24T99", and "2026-12-25" above it.
  bindText(query.get(), 2, lastDay + "T99");
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(query.get())) == SQLITE_ROW) {
    const auto instrument = instrumentOf(query.get(), 1);
    if (!instrument) continue;
    // A day has so many minutes; more is rows that overlap, or damage.
    out.push_back({.day = columnText(query.get(), 0),
                   .instrument = *instrument,
                   .minutes = std::min(sqlite3_column_double(query.get(), 2), bounds::kDayMinutes)});
  }
  db_->readRefused = (step & 0xff) == SQLITE_BUSY || (step & 0xff) == SQLITE_LOCKED;
  return out;
}

int PracticeLog::streak(const std::string& today) const {
  if (!readable()) return 0;
  const auto todayNumber = dayNumber(today);
  const auto& practice = db_->schema.practice;
  if (!todayNumber || !practice.has("started") || !practice.has("seconds")) return 0;
  auto practisedOn =
      prepared(db_->connection.get(), "SELECT 1 FROM practice p WHERE p.started >= ? AND p.started < ? AND " +
                                          practisable(practice, "p") + " LIMIT 1");
  if (!practisedOn) return 0;
  // One statement serves all the days asked about. The reset must come before the binds, since
  // SQLite refuses to bind to a statement that is still stepping.
  auto practised = [&](long day) {
    sqlite3_reset(practisedOn.get());
    const std::string text = dayText(day);
    bindText(practisedOn.get(), 1, text);
    bindText(practisedOn.get(), 2, text + "T99");
    return sqlite3_step(practisedOn.get()) == SQLITE_ROW;
  };
  // A streak may end yesterday: today need not be practised yet.
  long day = practised(*todayNumber) ? *todayNumber : *todayNumber - 1;
  // The loop asks about the first day again, so an unpractised yesterday gives 0. With today
  // unpractised but the two days before it practised, the count is 2. The limit keeps the loop
  // finite whatever the file holds.
  int days = 0;
  while (days <= 100000 && practised(day)) {
    ++days;
    --day;
  }
  return days;
}

std::vector<LessonPractice> PracticeLog::mostPractised(int count) const {
  std::vector<LessonPractice> all = lessons();
  // The stable sort keeps equal totals in the order lessons() gave them. Below, max(0, count)
  // makes a negative count an empty list instead of a huge size.
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.seconds > b.seconds; });
  if (static_cast<int>(all.size()) > count) all.resize(static_cast<std::size_t>(std::max(0, count)));
  return all;
}

std::vector<WeakPosition> PracticeLog::weakest(int count) const {
  std::vector<WeakPosition> out;
  if (!readable()) return out;
  const auto& practice = db_->schema.practice;
  const auto& listens = db_->schema.listens;
  for (const char* column : {"Appid", "InstrumentType", "position", "seconds"}) {
    if (!practice.has(column)) return out;
  }
  for (const char* column : {"practice", "notesRight", "notesWrong"}) {
    if (!listens.has(column)) return out;
  }
  // Runs are grouped by position over all its visits. Two runs of 8 right, 2 wrong and 6 right, 4
  // wrong give 3 wrong a run and a share of 14 / 20 = 0.7; the 1.0 forces real division and MAX(1,
  // ...) keeps the divisor from being 0. Equal averages put the lower share first.
  auto query = prepared(db_->connection.get(),
                        "SELECT p.Appid, p.InstrumentType, p.position, COUNT(*), AVG(l.notesWrong), "
                        "SUM(l.notesRight) * 1.0 / MAX(1, SUM(l.notesRight + l.notesWrong)) AS share "
                        "FROM listens l JOIN practice p ON l.practice = p.rowid WHERE " +
                            practisable(practice, "p") + " AND " + practisableRuns(listens, "l") +
                            " GROUP BY p.Appid, p.InstrumentType, p.position HAVING SUM(l.notesWrong) > 0 "
                            "ORDER BY AVG(l.notesWrong) DESC, share ASC LIMIT ?");
  if (!query) return out;
  sqlite3_bind_int(query.get(), 1, count);
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(query.get())) == SQLITE_ROW) {
    const auto instrument = instrumentOf(query.get(), 1);
    if (!instrument) continue;
    // The run count is capped at 1 << 30 so that it fits an int.
    out.push_back({.lesson = columnText(query.get(), 0),
                   .instrument = *instrument,
                   .position = sqlite3_column_int(query.get(), 2),
                   .runs = static_cast<int>(std::min<long long>(sqlite3_column_int64(query.get(), 3), 1 << 30)),
                   .wrongPerRun = sqlite3_column_double(query.get(), 4),
                   .rightShare = sqlite3_column_double(query.get(), 5)});
  }
  db_->readRefused = (step & 0xff) == SQLITE_BUSY || (step & 0xff) == SQLITE_LOCKED;
  return out;
}

}  // namespace nimbrel
