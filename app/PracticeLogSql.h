#pragma once
// What the practice record's source files share: its connection and the
// small helpers over SQLite's statements.
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/PracticeLog.h"
#include "app/PracticeSchema.h"

namespace nimbrel {

namespace practice_sql {

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct ConnectionDeleter {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionDeleter>;

inline Statement prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return nullptr;
  return Statement(statement);
}

inline void bindText(sqlite3_stmt* statement, int index, std::string_view text) {
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

inline std::string columnText(sqlite3_stmt* statement, int column) {
  const auto* text = sqlite3_column_text(statement, column);
  return text ? reinterpret_cast<const char*>(text) : std::string();
}

inline bool run(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

}  // namespace practice_sql

// A visit of this run, and the rows of it not yet in the file.
struct WaitingVisit {
  std::optional<long long> row;  // in visits, once written
  std::string lesson;
  Instrument instrument = Instrument::Main;
  std::string started;
  std::string ended;
  bool endedWritten = false;
  std::vector<PositionVisit> positions;  // not yet written
  // From the waiting file of an earlier run.
  bool fromEarlierRun = false;
  // That run was writing it when it ended, and may have written it: rows
  // already in the record are not added twice.
  bool mayBeWritten = false;
};

struct PracticeLog::Db {
  std::filesystem::path file;
  practice_sql::Connection connection;
  // Whether the file has been seen to be a record with the app's tables;
  // until then (another program held it locked) every call tries again.
  mutable bool checked = false;
  mutable RecordSchema schema;
  // Every visit begun this run, by the key beginVisit gave.
  std::map<long long, WaitingVisit> visits;
  long long nextLocalKey = -1;  // keys of visits not yet in the file are negative
  std::optional<std::string> writeProblem;
  bool waitingFileThere = false;  // rows of this run or an earlier one wait in it
  std::function<void()> whenWaiting;
  // Reads are const to their callers; what they learn of the file is not.
  mutable bool readRefused = false;
  mutable std::vector<LessonPractice> lastLessons;  // the last lessons read, for a read that is refused
  std::optional<std::filesystem::path> setAside;
};

}  // namespace nimbrel
