/*
 * Keeps practice visits in memory until SQLite has taken them, so that a locked, full or read-only
 * record costs no practice at once. Beginning a visit and adding positions both change the map of
 * visits and then flush, which writes everything that waits in one transaction. If that fails, the
 * rows stay in memory, a copy goes to the waiting file beside the record, and a hook tells the
 * owner to try again. Opening the record loads that file and flushes it. Visits of this run stay
 * in the map after they are written, because more positions may come for them.
 */
#include "app/PracticeLog.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/PracticeBounds.h"
#include "app/PracticeLogFile.h"
#include "app/PracticeLogSql.h"
#include "app/PracticeWaiting.h"
#include "engine/files/FileIO.h"

namespace nimbrel {

using namespace practice_sql;

namespace {

namespace bounds = practice_bounds;

// The low byte of an extended result code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xff is 5, SQLITE_BUSY.
bool busy(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }

// SQLite gives index 0 for a name the statement lacks, and such a value is skipped. Callers can
// therefore offer every value, though the statement names only columns the file has.
void bindNamed(sqlite3_stmt* statement, const char* name, std::string_view text) {
  if (const int index = sqlite3_bind_parameter_index(statement, name)) bindText(statement, index, text);
}
void bindNamed(sqlite3_stmt* statement, const char* name, long long value) {
  if (const int index = sqlite3_bind_parameter_index(statement, name)) sqlite3_bind_int64(statement, index, value);
}
void bindNamed(sqlite3_stmt* statement, const char* name, double value) {
  if (const int index = sqlite3_bind_parameter_index(statement, name)) sqlite3_bind_double(statement, index, value);
}

// Infinity and NaN become 0, not the upper limit; std::clamp would let a NaN through.
double clamped(double value, double high) { return std::isfinite(value) ? std::clamp(value, 0.0, high) : 0.0; }

// Rows outside the bounds are left out when they are read, so a value is pulled to the nearest
// limit before it is kept: position 0 becomes 1, and 1200 becomes 999.
PositionVisit bounded(PositionVisit shown) {
  shown.position = std::clamp(shown.position, 1, bounds::kPosition);
  shown.seconds = clamped(shown.seconds, bounds::kPositionSeconds);
  shown.plays = std::clamp(shown.plays, 0, bounds::kCount);
  if (shown.listens.size() > static_cast<std::size_t>(bounds::kCount)) shown.listens.resize(bounds::kCount);
  for (ListenResult& result : shown.listens) {
    result.right = std::clamp(result.right, 0, bounds::kCount);
    result.wrong = std::clamp(result.wrong, 0, bounds::kCount);
    result.seconds = clamped(result.seconds, bounds::kPositionSeconds);
    result.evenness = std::clamp(result.evenness, 0, bounds::kEvenness);
  }
  return shown;
}

// What the user is told: the record cannot be written, and why.
std::string problemOf(int code, const std::string& message) {
  // The low byte puts the extended codes under the same words as their primary code.
  switch (code & 0xff) {
    case SQLITE_READONLY: return "the file cannot be changed (it is read-only)";
    case SQLITE_CANTOPEN: return "its folder does not let the app write beside it";
    case SQLITE_FULL: return "the device is full";
    case SQLITE_IOERR: return "the device could not write it";
    case SQLITE_CONSTRAINT:
    case SQLITE_ERROR: return "its tables do not take the app's rows (" + message + ")";
    default: return message;
  }
}

// One write: every waiting row of every visit, or none of them.
class Transaction {
 public:
  explicit Transaction(PracticeLog::Db& db) : db_(db), sql_(db.connection.get()) {}

  // SQLITE_OK, or the code that stopped the write.
  int writeAll() {
    // IMMEDIATE takes the write lock at the start, so a lock held elsewhere shows here and not
    // halfway through the rows. No transaction is open when this fails, so there is nothing to
    // roll back.
    if (const int began = sqlite3_exec(sql_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); began != SQLITE_OK) {
      message_ = sqlite3_errmsg(sql_);
      return began;
    }
    for (auto& [key, visit] : db_.visits) {
      if (const int code = writeVisit(key, visit); code != SQLITE_OK) return rollBack(code);
    }
    if (const int code = sqlite3_exec(sql_, "COMMIT", nullptr, nullptr, nullptr); code != SQLITE_OK)
      return rollBack(code);
    // The visits in memory change only after the commit. A write that is rolled back thus leaves
    // every row waiting for the next try.
    for (auto& [key, visit] : db_.visits) {
      // A visit that had nothing to write has no entry in rows_ and keeps the row it had.
      if (const auto row = rows_.find(key); row != rows_.end()) visit.row = row->second;
      visit.positions.clear();
      visit.endedWritten = true;
    }
    return SQLITE_OK;
  }
  // SQLite's words for what stopped the write.
  [[nodiscard]] const std::string& message() const { return message_; }

 private:
  int rollBack(int code) {
    // The message is taken before ROLLBACK, which would replace it with its own outcome.
    message_ = sqlite3_errmsg(sql_);
    run(sql_, "ROLLBACK");
    return code;
  }

  int stepped(sqlite3_stmt* statement) {
    const int code = sqlite3_step(statement);
    return code == SQLITE_DONE || code == SQLITE_ROW ? SQLITE_OK : code;
  }

  Statement prepared(const std::optional<std::string>& sql, int& code) {
    sqlite3_stmt* raw = nullptr;
    // When there is no statement for the file's columns, the code is SQLITE_ERROR, which problemOf
    // words as tables that do not take the rows.
    code = sql ? sqlite3_prepare_v2(sql_, sql->c_str(), -1, &raw, nullptr) : SQLITE_ERROR;
    return Statement(raw);
  }

  // A visit of an earlier run may be in the file already: its row is used.
  std::optional<long long> existingVisit(const WaitingVisit& visit) {
    const auto& columns = db_.schema.visits;
    // Only a visit marked as perhaps written is looked up; lesson and start time identify it.
    if (!visit.mayBeWritten || !columns.has("Appid") || !columns.has("started")) return std::nullopt;
    auto query = prepare(sql_, "SELECT rowid FROM visits WHERE Appid = ? AND started = ? LIMIT 1");
    if (!query) return std::nullopt;
    bindText(query.get(), 1, visit.lesson);
    bindText(query.get(), 2, visit.started);
    if (sqlite3_step(query.get()) != SQLITE_ROW) return std::nullopt;
    return sqlite3_column_int64(query.get(), 0);
  }

  // Finds a position that an earlier run committed before it could bring the waiting file up to
  // date. Without this check the position would be written twice.
  bool alreadyWritten(long long visitRow, const PositionVisit& shown) {
    const auto& columns = db_.schema.practice;
    if (!columns.has("visit") || !columns.has("position") || !columns.has("started")) return false;
    auto query = prepare(
        sql_, "SELECT 1 FROM practice WHERE visit = ? AND position = ? AND started = ? AND seconds = ? LIMIT 1");
    if (!query) return false;
    sqlite3_bind_int64(query.get(), 1, visitRow);
    sqlite3_bind_int(query.get(), 2, shown.position);
    bindText(query.get(), 3, shown.started);
    sqlite3_bind_double(query.get(), 4, shown.seconds);
    return sqlite3_step(query.get()) == SQLITE_ROW;
  }

  int writeVisit(long long key, WaitingVisit& visit) {
    // The visit is in the file with its latest end time, and no position waits.
    if (visit.row && visit.endedWritten && visit.positions.empty()) return SQLITE_OK;
    std::optional<long long> row = visit.row ? visit.row : existingVisit(visit);
    int code = SQLITE_OK;
    if (!row) {
      auto insert =
          prepared(db_.schema.visits.insertSql("visits", {"Appid", "InstrumentType", "started", "ended"}), code);
      if (!insert) return code;
      bindNamed(insert.get(), ":Appid", visit.lesson);
      bindNamed(insert.get(), ":InstrumentType", codeOf(visit.instrument));
      bindNamed(insert.get(), ":started", visit.started);
      bindNamed(insert.get(), ":ended", visit.ended);
      if ((code = stepped(insert.get())) != SQLITE_OK) return code;
      row = sqlite3_last_insert_rowid(sql_);
    }
    // The row goes into rows_ and not into the visit, because a rollback would leave the visit
    // pointing at a row that does not exist.
    rows_[key] = *row;
    for (const PositionVisit& shown : visit.positions) {
      // Skipping the position skips its listen runs and its share of the totals too, as those are
      // written with it.
      if (visit.mayBeWritten && alreadyWritten(*row, shown)) continue;
      if ((code = writePosition(*row, visit, shown)) != SQLITE_OK) return code;
    }
    // A visit found or written earlier still has its old end time in the file, so the end is set
    // here as well as in the insert.
    if (db_.schema.visits.has("ended")) {
      auto ended = prepare(sql_, "UPDATE visits SET ended = ? WHERE rowid = ?");
      if (!ended) return sqlite3_errcode(sql_);
      bindText(ended.get(), 1, visit.ended);
      sqlite3_bind_int64(ended.get(), 2, *row);
      if ((code = stepped(ended.get())) != SQLITE_OK) return code;
    }
    return SQLITE_OK;
  }

  // Writes the position, then its listen runs, which refer to it by row, then adds both to the
  // lesson's totals. Any code but SQLITE_OK makes the caller roll back the whole write.
  int writePosition(long long visitRow, const WaitingVisit& visit, const PositionVisit& shown) {
    int code = SQLITE_OK;
    auto position = prepared(db_.schema.practice.insertSql("practice", {"visit", "Appid", "InstrumentType", "position",
                                                                        "seconds", "started", "plays", "listens"}),
                             code);
    if (!position) return code;
    bindNamed(position.get(), ":visit", visitRow);
    bindNamed(position.get(), ":Appid", visit.lesson);
    bindNamed(position.get(), ":InstrumentType", codeOf(visit.instrument));
    bindNamed(position.get(), ":position", static_cast<long long>(shown.position));
    bindNamed(position.get(), ":seconds", shown.seconds);
    bindNamed(position.get(), ":started", shown.started);
    bindNamed(position.get(), ":plays", static_cast<long long>(shown.plays));
    bindNamed(position.get(), ":listens", static_cast<long long>(shown.listens.size()));
    if ((code = stepped(position.get())) != SQLITE_OK) return code;
    // The row is read before the listen runs are inserted, since each insert changes what SQLite
    // reports as the last one.
    const long long practiceRow = sqlite3_last_insert_rowid(sql_);
    long long clean = 0;
    for (const ListenResult& result : shown.listens) {
      auto listen = prepared(
          db_.schema.listens.insertSql("listens", {"practice", "notesRight", "notesWrong", "seconds", "evenness"}),
          code);
      if (!listen) return code;
      bindNamed(listen.get(), ":practice", practiceRow);
      bindNamed(listen.get(), ":notesRight", static_cast<long long>(result.right));
      bindNamed(listen.get(), ":notesWrong", static_cast<long long>(result.wrong));
      bindNamed(listen.get(), ":seconds", result.seconds);
      bindNamed(listen.get(), ":evenness", static_cast<long long>(result.evenness));
      if ((code = stepped(listen.get())) != SQLITE_OK) return code;
      if (result.wrong == 0) ++clean;
    }
    return addToTotals(visit, shown, clean);
  }

  // Without relying on the table's key, which a file may have lost.
  int addToTotals(const WaitingVisit& visit, const PositionVisit& shown, long long clean) {
    const auto& columns = db_.schema.totals;
    // Without both columns no total can be matched to its lesson, so the totals are left alone and
    // the write still succeeds.
    if (!columns.has("Appid") || !columns.has("InstrumentType")) return SQLITE_OK;
    std::string sets;
    // Adds a column to the SET list if the file has it. With only seconds and listens there, the
    // list reads "seconds = seconds + :seconds, listens = listens + :listens".
    auto set = [&](const char* column, const char* value) {
      if (!columns.has(column)) return;
      sets += (sets.empty() ? "" : ", ") + std::string(column) + " = " + value;
    };
    set("seconds", "seconds + :seconds");
    set("lastPractised", "MAX(lastPractised, :lastPractised)");
    set("listens", "listens + :listens");
    set("cleanListens", "cleanListens + :cleanListens");
    int code = SQLITE_OK;
    // The update and the insert use the same parameter names, so one function fills both.
    auto fill = [&](sqlite3_stmt* statement) {
      bindNamed(statement, ":Appid", visit.lesson);
      bindNamed(statement, ":InstrumentType", codeOf(visit.instrument));
      bindNamed(statement, ":seconds", shown.seconds);
      bindNamed(statement, ":lastPractised", shown.started);
      bindNamed(statement, ":listens", static_cast<long long>(shown.listens.size()));
      bindNamed(statement, ":cleanListens", clean);
    };
    if (!sets.empty()) {
      auto update = prepared("UPDATE lesson_totals SET " + sets +
                                 " WHERE Appid = :Appid AND InstrumentType = "
                                 ":InstrumentType",
                             code);
      if (!update) return code;
      fill(update.get());
      if ((code = stepped(update.get())) != SQLITE_OK) return code;
      // No row changed means that the lesson has no total for this instrument yet, and the insert
      // below starts one. A first position of 90 seconds inserts 90; a second of 30 updates it to
      // 120.
      if (sqlite3_changes(sql_) > 0) return SQLITE_OK;
    }
    auto insert = prepared(columns.insertSql("lesson_totals", {"Appid", "InstrumentType", "seconds", "lastPractised",
                                                               "listens", "cleanListens"}),
                           code);
    if (!insert) return code;
    fill(insert.get());
    return stepped(insert.get());
  }

  PracticeLog::Db& db_;
  sqlite3* sql_;
  std::map<long long, long long> rows_;  // visit key to its row, once committed
  std::string message_;
};

// The opposite of the early return in writeVisit; the two conditions must change together, or
// flush would report rows that no write takes.
bool needsWriting(const WaitingVisit& visit) { return !visit.row || !visit.endedWritten || !visit.positions.empty(); }

}  // namespace

PracticeLog::PracticeLog(std::unique_ptr<Db> db) : db_(std::move(db)) {}

PracticeLog::~PracticeLog() {
  // The owner is going too: what still waits stays in the waiting file.
  db_->whenWaiting = nullptr;
  flush();
}

PracticeLog::Opened PracticeLog::open(const std::filesystem::path& file) {
  Opened opened;
  auto db = std::make_unique<Db>();
  db->file = file;
  // Only an unusable record gives no log. A busy one still does, and its rows wait until the lock
  // is gone.
  if (openRecord(*db) == RecordCheck::Unusable) {
    opened.setAside = db->setAside;
    return opened;
  }
  opened.setAside = db->setAside;
  db->waitingFileThere = engine::fileKindAt(waitingFileOf(file)) != engine::FileKind::Missing;
  for (WaitingVisit& visit : loadWaiting(file)) {
    // A visit that already has a row in the file is known by it; the others get a local key.
    const long long key = visit.row ? *visit.row : db->nextLocalKey--;
    db->visits.emplace(key, std::move(visit));
  }
  opened.log.reset(new PracticeLog(std::move(db)));
  // A waiting file with nothing of use in it goes.
  if (!opened.log->flush() || !opened.log->db_->waitingFileThere) return opened;
  // With no row to write, flush returns before it touches the waiting file, so the file is dealt
  // with here. If that fails the flag stays set, and a later flush with rows to write saves the
  // file again.
  opened.log->db_->waitingFileThere = !saveWaiting(file, {});
  return opened;
}

// Returns the key that addPositions needs. A visit that could not be written yet gets its local
// key and stays under it, even after a later flush gives it a row.
std::optional<long long> PracticeLog::beginVisit(const std::string& lesson, Instrument instrument,
                                                 const std::string& started) {
  const long long key = db_->nextLocalKey--;
  db_->visits.emplace(key,
                      WaitingVisit{.lesson = lesson, .instrument = instrument, .started = started, .ended = started});
  flush();
  // Once in the file, the visit is known by its row.
  auto entry = db_->visits.find(key);
  // The local key also stays when another visit already stands under the row's number.
  if (!entry->second.row || db_->visits.count(*entry->second.row)) return key;
  const long long row = *entry->second.row;
  // Moving the map node changes the key without copying the visit.
  auto node = db_->visits.extract(entry);
  node.key() = row;
  db_->visits.insert(std::move(node));
  return row;
}

// False means either that the visit is unknown, and nothing was kept, or that the rows are kept
// but not yet in the record.
bool PracticeLog::addPositions(long long visit, std::span<const PositionVisit> positions,
                               const std::string& endedSoFar) {
  const auto entry = db_->visits.find(visit);
  if (entry == db_->visits.end()) return false;
  WaitingVisit& waiting = entry->second;
  // Values are bounded on the way in, so the waiting file and the record get the same ones.
  for (const PositionVisit& shown : positions) waiting.positions.push_back(bounded(shown));
  waiting.ended = endedSoFar;
  // This makes flush write the new end time even when no positions came with it.
  waiting.endedWritten = false;
  // Rows that can never be written are not kept without end: the oldest go.
  std::size_t rows = 0;
  // The limit counts the positions of all visits together, not of each one.
  for (const auto& [key, each] : db_->visits) rows += each.positions.size();
  for (auto& [key, each] : db_->visits) {
    while (rows > static_cast<std::size_t>(bounds::kWaitingRows) && !each.positions.empty()) {
      each.positions.erase(each.positions.begin());
      --rows;
    }
  }
  return flush();
}

bool PracticeLog::waiting() const {
  return std::any_of(db_->visits.begin(), db_->visits.end(),
                     [](const auto& entry) { return needsWriting(entry.second); });
}

// Used when the record could not even be opened for the write: it saves the rows, tells the owner
// and returns false for flush to pass on.
bool PracticeLog::wait() {
  saveWaiting(db_->file, db_->visits);
  db_->waitingFileThere = true;
  if (db_->whenWaiting) db_->whenWaiting();
  return false;
}

bool PracticeLog::flush() {
  // A visit counts as waiting without any positions, when its own row or its end time is still to
  // be written.
  if (!waiting()) return true;
  switch (ensureChecked(*db_)) {
    case RecordCheck::Ready: break;
    case RecordCheck::Busy: return wait();
    case RecordCheck::Unusable: db_->writeProblem = "it cannot be opened"; return wait();
  }
  // A run that ends while it writes rows that waited leaves them in the
  // waiting file, marked as perhaps written.
  if (db_->waitingFileThere) saveWaiting(db_->file, db_->visits, WaitingState::Writing);
  Transaction write(*db_);
  const int code = write.writeAll();
  if (code == SQLITE_OK) {
    db_->writeProblem.reset();
    // Nobody in this run holds a key to a visit of an earlier one, so it can go once it is
    // written. This comes before the waiting file is saved again, which then leaves it out.
    std::erase_if(db_->visits, [](const auto& entry) { return entry.second.fromEarlierRun; });
  } else if (!busy(code)) {
    // A lock is expected to pass, so a busy record is not reported as a problem and leaves an
    // earlier one standing.
    db_->writeProblem = problemOf(code, write.message());
  }
  if (db_->waitingFileThere || code != SQLITE_OK) {
    // Brings the file in line with memory: after a failure it holds what still waits, and after a
    // success it no longer offers rows that are in the record.
    saveWaiting(db_->file, db_->visits);
    db_->waitingFileThere = waiting();
  }
  if (code != SQLITE_OK && db_->whenWaiting) db_->whenWaiting();
  return code == SQLITE_OK;
}

// The hook runs inside flush, after the waiting rows have been saved, each time a write does not
// go through.
void PracticeLog::setWhenWaiting(std::function<void()> hook) { db_->whenWaiting = std::move(hook); }

// Holds the reason of the last failure that was no lock, until a write succeeds.
std::optional<std::string> PracticeLog::writeProblem() const { return db_->writeProblem; }

bool PracticeLog::readRefused() const { return db_->readRefused; }

}  // namespace nimbrel
