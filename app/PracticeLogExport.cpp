// The record's reads for the CSV export (app/PracticeExport.h), a page at a
// time.
#include <algorithm>

#include "app/PracticeLog.h"
#include "app/PracticeLogFile.h"
#include "app/PracticeLogSql.h"

namespace nimbrel {

using namespace practice_sql;

std::optional<std::vector<ExportedVisit>> PracticeLog::visitsAfter(long long afterId, int limit) const {
  // Nothing waits for another program's lock: the connection's busy
  // timeout is 0, and a refused read is nullopt.
  if (!readable()) return std::nullopt;
  sqlite3* db = db_->connection.get();
  const auto& practice = db_->schema.practice;
  if (!practice.has("Appid") || !practice.has("seconds")) return std::vector<ExportedVisit>{};
  // The rows straight from the table in id order, then the sums of their
  // listen runs over the same range of ids through the runs' index: two
  // scans a page, which costs a quarter of a join's lookup a row. A run is
  // written in the same transaction as its row, so the two agree. Rows no
  // one can have practised are left out, as every read does.
  auto rows =
      prepare(db, ("SELECT p.rowid, p.Appid, " + practice.columnOr("InstrumentType", "''") + ", " +
                   practice.columnOr("position", "0") + ", p.seconds, " + practice.columnOr("started", "''") + ", " +
                   practice.columnOr("plays", "0") + ", " + practice.columnOr("listens", "0") +
                   " FROM practice p WHERE p.rowid > ? AND " + practisable(practice, "p") + " ORDER BY p.rowid LIMIT ?")
                      .c_str());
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

  const auto& listens = db_->schema.listens;
  if (!listens.has("practice") || !listens.has("notesRight") || !listens.has("notesWrong")) return visits;
  auto sums = prepare(db, ("SELECT l.practice, SUM(l.notesRight), SUM(l.notesWrong) FROM listens l WHERE l.practice > "
                           "? AND l.practice <= ? AND " +
                           practisableRuns(listens, "l") + " GROUP BY l.practice ORDER BY l.practice")
                              .c_str());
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
  if (!readable()) return std::nullopt;
  auto last = prepare(db_->connection.get(), "SELECT COALESCE(MAX(rowid), 0) FROM practice");
  if (!last || sqlite3_step(last.get()) != SQLITE_ROW) return std::nullopt;
  return sqlite3_column_int64(last.get(), 0);
}

}  // namespace nimbrel
