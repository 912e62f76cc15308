#include "catalogue/SqliteInterface.h"

#include <cstdio>

#include "catalogue/CatalogueDraft.h"
#include "engine/files/FileIO.h"

namespace nimbrel {

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS nimbrellist (Appid VARCHAR PRIMARY KEY NOT NULL, InstrumentType VARCHAR NOT NULL, "
    "LessonType VARCHAR NOT NULL, Description VARCHAR NOT NULL, AddedDate DATETIME NOT NULL)";
constexpr const char* kInsertLesson =
    "INSERT INTO nimbrellist (Appid, InstrumentType, LessonType, Description, AddedDate) VALUES (?, ?, ?, ?, ?)";
constexpr const char* kTableExists = "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?";
constexpr const char* kMarkerQuery = "SELECT InstrumentType FROM nimbrellist WHERE InstrumentType = ?";
constexpr const char* kAllLessons =
    "SELECT Appid, InstrumentType, LessonType, Description, AddedDate FROM nimbrellist ORDER BY Description DESC";
constexpr const char* kLessonsOf =
    "SELECT Appid, InstrumentType, LessonType, Description, AddedDate FROM nimbrellist WHERE InstrumentType = ? "
    "ORDER BY Description DESC";

struct StatementCloser {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementCloser>;

// Prepares and binds; null when the statement cannot be prepared.
StatementPtr prepare(DBConnection& connection, const BoundStatement& statement) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(connection.get(), statement.sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) return nullptr;
  StatementPtr prepared(raw);
  for (std::size_t i = 0; i < statement.values.size(); ++i) {
    const auto& v = statement.values[i];
    if (sqlite3_bind_text(raw, static_cast<int>(i + 1), v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK) {
      return nullptr;
    }
  }
  return prepared;
}

std::string columnText(sqlite3_stmt* s, int column) {
  const auto* text = sqlite3_column_text(s, column);
  return text ? std::string(reinterpret_cast<const char*>(text),
                            static_cast<std::size_t>(sqlite3_column_bytes(s, column)))
              : std::string();
}

// Rows of the query's first column that are not null; a query that fails counts as none.
int countNonNull(DBConnection& connection, const BoundStatement& query) {
  StatementPtr s = prepare(connection, query);
  if (!s) return 0;
  int count = 0;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    if (sqlite3_column_type(s.get(), 0) != SQLITE_NULL) ++count;
  }
  return rc == SQLITE_DONE ? count : 0;
}

// Another connection holds the file locked: it is in use, not damaged.
bool isBusy(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

BoundStatement markerQuery() { return {kMarkerQuery, {std::string(codeOf(kUpgradeMarker))}}; }

int exec(DBConnection& connection, const char* sql) {
  return sqlite3_exec(connection.get(), sql, nullptr, nullptr, nullptr);
}

// The pages the file holds, 0 for an empty one; -1 when it cannot be read.
int pageCount(DBConnection& connection) {
  StatementPtr s = prepare(connection, {"PRAGMA page_count", {}});
  return s && sqlite3_step(s.get()) == SQLITE_ROW ? sqlite3_column_int(s.get(), 0) : -1;
}

// SQLite would wait for ever reading a FIFO at the database or at the journal
// it looks for beside it; anything there but a regular file is refused.
bool sqliteCanOpen(const std::string& path) {
  for (const char* suffix : {"", "-journal", "-wal"}) {
    if (engine::fileKindAt(path + suffix) == engine::FileKind::Other) return false;
  }
  return true;
}

}  // namespace

std::string catalogueDateText(const engine::LocalDate& date) {
  return std::to_string(date.month) + "/" + std::to_string(date.day) + "/" + std::to_string(date.year);
}

SqliteInterface::SqliteInterface(Settings settings) : settings_(std::move(settings)) {
  if (settings_.seeds.empty()) settings_.seeds = seedList();
}

void SqliteInterface::debug(const std::string& line) const {
  if (settings_.debugMode && settings_.console) *settings_.console << line << "\n";
}

void SqliteInterface::marker(const char* operation, const char* phase, const std::string& tail) const {
  debug(std::string(operation) + " ------ " + phase + " ----------" + tail);
}

bool SqliteInterface::doesDBFileExists(const std::string& path) const {
  debug(" doesDBFileExists ->> the file path ->> " + path);
  const bool exists = engine::fileExists(path);
  debug(std::string("doesDBFileExists ->> ") + (exists ? "true" : "false"));
  return exists;
}

std::optional<DBConnection> SqliteInterface::openSQLiteDB(const std::string& path) const {
  marker("openSQLiteDB", "START");
  debug(path);
  if (!sqliteCanOpen(path)) {
    debug("DBopen Failed ->> ");
    debug("not a regular file");
    marker("openSQLiteDB", "END");
    return std::nullopt;
  }
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  DBConnection connection(raw);
  if (connection.isOpen()) sqlite3_busy_timeout(raw, static_cast<int>(settings_.busyTimeout.count()));
  std::optional<DBConnection> result;
  if (rc != SQLITE_OK) {
    debug("DBopen Failed ->> ");
    debug(std::to_string(rc));
  } else {
    debug("DBOpen Success ->> YES <<-");
  }
  // A handle that failed to open is of no use to anyone: only an open one is returned.
  if (rc == SQLITE_OK && connection.isOpen()) result.emplace(std::move(connection));
  marker("openSQLiteDB", "END");
  return result;
}

void SqliteInterface::closeSQLiteDB(DBConnection& connection) const { connection.close(); }

bool SqliteInterface::deleteDB(const std::string& path) const {
  engine::deleteFile(path);
  return true;
}

bool SqliteInterface::createDBLayouts(DBConnection& connection) const {
  marker("createDBLayouts", "START");
  sqlite3_exec(connection.get(), kCreateTable, nullptr, nullptr, nullptr);
  const int code = connection.resultCode();
  debug("DBError Code = " + std::to_string(code));
  const bool ok = code == SQLITE_OK;
  marker("createDBLayouts", "END", ok ? "true" : "false");
  return ok;
}

bool SqliteInterface::insertIntoDataBase(const BoundStatement& statement, DBConnection& connection) const {
  marker("insertIntoDataBase", "START");
  debug(statement.sql);
  int code = SQLITE_ERROR;
  if (StatementPtr s = prepare(connection, statement)) {
    const int step = sqlite3_step(s.get());
    code = step == SQLITE_DONE ? SQLITE_OK : step;
  } else {
    code = connection.resultCode() == SQLITE_OK ? SQLITE_ERROR : connection.resultCode();
  }
  marker("insertIntoDataBase", "END", std::to_string(code));
  return code == SQLITE_OK;
}

bool SqliteInterface::validateTablesExists(DBConnection& connection, const std::string& tableName) const {
  marker("validateTablesExists", "START");
  const int count = countNonNull(connection, {kTableExists, {tableName}});
  debug("DB Error Code = " + std::to_string(connection.resultCode()));
  const bool exists = count > 0;
  marker("validateTablesExists", "END", exists ? "true" : "false");
  return exists;
}

void SqliteInterface::seedIncludedItems(DBConnection& connection) const {
  marker("seedIncludedItems", "START");
  const std::string date = catalogueDateText(settings_.today ? settings_.today() : engine::LocalDate{1970, 1, 1});
  // One enclosing transaction, unless the caller has one open; a refused
  // row only undoes its own statement.
  const bool inTransaction = sqlite3_get_autocommit(connection.get()) != 0 &&
                             sqlite3_exec(connection.get(), "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  for (const SeedEntry& e : settings_.seeds) {
    insertIntoDataBase(
        {kInsertLesson, {e.Appid, std::string(codeOf(e.InstrumentType)), e.LessonType, e.Description, date}},
        connection);
  }
  if (inTransaction && sqlite3_exec(connection.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_exec(connection.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  marker("seedIncludedItems", "END");
}

bool SqliteInterface::validateNewestLessons(DBConnection& connection, const BoundStatement& query) const {
  marker("validateNewestLessons", "START");
  const int count = countNonNull(connection, query);
  debug("DB Error Code = " + std::to_string(connection.resultCode()));
  const bool current = count > 0;
  marker("validateNewestLessons", "END", current ? "true" : "false");
  return current;
}

SqliteInterface::Preparation SqliteInterface::createAndSeed(DBConnection& connection, const std::string& path,
                                                            PreparedWhen prepared) const {
  // Not beside a journal, which SQLite would take for the new file's and
  // roll the new file back with. Reading the page count has SQLite remove a
  // journal that a killed run left beside an empty file, so one still there
  // is a live writer's, who goes first.
  const int pages = pageCount(connection);
  if (pages < 0 && isBusy(connection.resultCode())) return Preparation::Busy;
  if (pages == 0 && engine::fileKindAt(path + "-journal") == engine::FileKind::Missing) {
    return createAndSeedDraft(path);
  }
  // Another instance starting at the same time may be preparing the same
  // file: the write lock waits for it, and what it did is seen under the lock.
  const int begin = exec(connection, "BEGIN IMMEDIATE");
  if (isBusy(begin)) return Preparation::Busy;
  const bool inTransaction = begin == SQLITE_OK;
  if (inTransaction) {
    const bool done = prepared == PreparedWhen::TableExists ? validateTablesExists(connection, kCatalogueTable)
                                                            : validateNewestLessons(connection, markerQuery());
    if (done) {
      exec(connection, "ROLLBACK");
      return Preparation::Done;
    }
  }
  const bool created = createDBLayouts(connection);
  if (created) seedIncludedItems(connection);
  const int end = inTransaction ? exec(connection, "COMMIT") : SQLITE_OK;
  if (end != SQLITE_OK) {
    exec(connection, "ROLLBACK");
    return isBusy(end) ? Preparation::Busy : Preparation::Failed;
  }
  if (created) return Preparation::Done;
  return isBusy(connection.resultCode()) ? Preparation::Busy : Preparation::Failed;
}

SqliteInterface::Preparation SqliteInterface::createAndSeedDraft(const std::string& path) const {
  CatalogueDraft draft(path);
  if (!draft.valid()) return Preparation::Failed;
  bool seeded = false;
  if (auto db = openSQLiteDB(draft.path())) {
    // A kill or a power cut leaves a draft that nothing reads, so the draft
    // keeps its journal in memory, where it still undoes a refused row or a
    // commit that failed (a full disk). The commit's one sync makes the
    // whole draft durable before the rename gives it the catalogue's name.
    exec(*db, "PRAGMA journal_mode = MEMORY");
    exec(*db, "PRAGMA synchronous = FULL");
    if (exec(*db, "BEGIN") == SQLITE_OK) {
      if (createDBLayouts(*db)) {
        seedIncludedItems(*db);
        seeded = exec(*db, "COMMIT") == SQLITE_OK;
      }
      if (!seeded) exec(*db, "ROLLBACK");
    }
    closeSQLiteDB(*db);
  }
  // Where another instance has put its catalogue first, that one stays.
  return seeded && draft.publish() != CatalogueDraft::Publication::Failed ? Preparation::Done : Preparation::Failed;
}

bool SqliteInterface::validateDatabase(const std::string& path) const {
  marker("validateDatabase", "START");
  bool result = false;
  const bool existed = doesDBFileExists(path);
  if (auto connection = openSQLiteDB(path)) {
    // A file that stays locked through the wait is in use, not out of date:
    // it is left as it is, whatever it holds, and this run does without it.
    Preparation prepared = Preparation::Done;
    if (!existed) {
      prepared = createAndSeed(*connection, path, PreparedWhen::TableExists);
    } else if (!validateTablesExists(*connection, kCatalogueTable)) {
      prepared = isBusy(connection->resultCode()) ? Preparation::Busy
                                                  : createAndSeed(*connection, path, PreparedWhen::TableExists);
    }
    const bool busy = prepared == Preparation::Busy;
    result = !busy;
    closeSQLiteDB(*connection);

    if (auto check = busy ? std::nullopt : openSQLiteDB(path)) {
      const bool current = validateNewestLessons(*check, markerQuery());
      const bool locked = !current && isBusy(check->resultCode());
      closeSQLiteDB(*check);
      if (locked) {
        result = false;
      } else if (!current) {
        deleteDB(path);
        // A catalogue that cannot be written (the disk is full) has no lessons to give.
        result = false;
        if (auto fresh = openSQLiteDB(path)) {
          result = createAndSeed(*fresh, path, PreparedWhen::MarkerIsThere) == Preparation::Done;
          closeSQLiteDB(*fresh);
        }
      }
    }
  }
  if (!result) debug("validateDatabase --- Could not validate Database check for more errors");
  marker("validateDatabase", "END");
  return result;
}

LessonQueryResult SqliteInterface::getLessonsByInstrument(Instrument instrument) const {
  marker("getLessonsByInstrument", "START");
  auto finish = [this](LessonQueryResult r) {
    marker("getLessonsByInstrument", "END");
    return r;
  };
  const std::string path = settings_.databasePath ? settings_.databasePath() : std::string();
  auto connection = openSQLiteDB(path);
  if (!connection || connection->resultCode() != SQLITE_OK) return finish(std::nullopt);

  const bool all = instrument == Instrument::Main;
  const std::string code(codeOf(instrument));
  BoundStatement query{all ? kAllLessons : kLessonsOf, {}};
  if (!all) query.values.push_back(code);
  debug("sSQL = " + query.sql + (all ? std::string() : " [" + code + "]"));

  StatementPtr s = prepare(*connection, query);
  if (!s) {
    debug(std::to_string(connection->resultCode()));
    return finish(std::nullopt);
  }
  std::vector<LessonRecord> records;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    records.push_back({columnText(s.get(), 0), columnText(s.get(), 1), columnText(s.get(), 2), columnText(s.get(), 3),
                       columnText(s.get(), 4)});
  }
  if (rc != SQLITE_DONE) {
    debug(std::to_string(rc));
    return finish(std::nullopt);
  }
  debug("iRowCount = " + std::to_string(records.size()));
  return finish(std::move(records));
}

}  // namespace nimbrel
