// The record's reads for the CSV export (app/PracticeExport.h), a page at a
// time.
#include <algorithm>

#include "app/PracticeLog.h"
#include "app/PracticeLogSql.h"

namespace nimbrel {

using namespace practice_sql;

namespace {

// While it lives, the connection gives up at once on a lock another program
// holds, instead of waiting its busy timeout out inside a frame; the timeout
// it had is put back after.
class NoWaitForLocks {
 public:
  explicit NoWaitForLocks(sqlite3* db) : db_(db) {
    if (auto timeout = prepare(db, "PRAGMA busy_timeout"); timeout && sqlite3_step(timeout.get()) == SQLITE_ROW) {
      saved_ = sqlite3_column_int(timeout.get(), 0);
    }
    sqlite3_busy_timeout(db_, 0);
  }
  ~NoWaitForLocks() { sqlite3_busy_timeout(db_, saved_); }
  NoWaitForLocks(const NoWaitForLocks&) = delete;
  NoWaitForLocks& operator=(const NoWaitForLocks&) = delete;

 private:
  sqlite3* db_;
  int saved_ = 0;
};

}  // namespace

std::optional<std::vector<ExportedVisit>> PracticeLog::visitsAfter(long long afterId, int limit) const {
  sqlite3* db = db_->connection.get();
  const NoWaitForLocks noWait(db);
  // The rows straight from the table in id order, then the sums of their
  // listen runs over the same range of ids through the runs' index: two
  // scans a page, which costs a quarter of a join's lookup a row. A run is
  // written in the same transaction as its row, so the two agree.
  auto rows = prepare(db,
                      "SELECT id, Appid, InstrumentType, position, seconds, started, plays, listens FROM practice "
                      "WHERE id > ? ORDER BY id LIMIT ?");
  if (!rows) return std::nullopt;
  sqlite3_bind_int64(rows.get(), 1, afterId);
  sqlite3_bind_int(rows.get(), 2, limit);
  std::vector<ExportedVisit> visits;
  visits.reserve(static_cast<std::size_t>(std::max(0, limit)));
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
    sqlite3_stmt* row = rows.get();
    visits.push_back({.id = sqlite3_column_int64(row, 0),
                      .lesson = columnText(row, 1),
                      .instrument = columnText(row, 2),
                      .position = sqlite3_column_int64(row, 3),
                      .seconds = sqlite3_column_double(row, 4),
                      .started = columnText(row, 5),
                      .plays = sqlite3_column_int64(row, 6),
                      .listens = sqlite3_column_int64(row, 7)});
  }
  if (step != SQLITE_DONE) return std::nullopt;
  if (visits.empty()) return visits;

  auto sums = prepare(db,
                      "SELECT practice, SUM(notesRight), SUM(notesWrong) FROM listens WHERE practice > ? AND "
                      "practice <= ? GROUP BY practice ORDER BY practice");
  if (!sums) return std::nullopt;
  sqlite3_bind_int64(sums.get(), 1, afterId);
  sqlite3_bind_int64(sums.get(), 2, visits.back().id);
  auto visit = visits.begin();
  while ((step = sqlite3_step(sums.get())) == SQLITE_ROW) {
    const long long id = sqlite3_column_int64(sums.get(), 0);
    while (visit != visits.end() && visit->id < id) ++visit;
    if (visit == visits.end()) break;
    if (visit->id != id) continue;  // runs of no row
    visit->right = sqlite3_column_int64(sums.get(), 1);
    visit->wrong = sqlite3_column_int64(sums.get(), 2);
  }
  if (step != SQLITE_DONE && step != SQLITE_ROW) return std::nullopt;
  return visits;
}

std::optional<long long> PracticeLog::lastVisitId() const {
  sqlite3* db = db_->connection.get();
  const NoWaitForLocks noWait(db);
  auto last = prepare(db, "SELECT COALESCE(MAX(id), 0) FROM practice");
  if (!last || sqlite3_step(last.get()) != SQLITE_ROW) return std::nullopt;
  return sqlite3_column_int64(last.get(), 0);
}

}  // namespace nimbrel
