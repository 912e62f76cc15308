#include "app/PracticeLogFile.h"

#include <sys/stat.h>

#include <system_error>
#include <vector>

#include "app/PracticeSchema.h"

namespace nimbrel {

using namespace practice_sql;

namespace {

namespace fs = std::filesystem;

constexpr const char* kTablesSql[][2] = {
    {"visits",
     "CREATE TABLE IF NOT EXISTS visits(id INTEGER PRIMARY KEY, Appid TEXT NOT NULL, InstrumentType TEXT NOT NULL, "
     "started TEXT NOT NULL, ended TEXT NOT NULL)"},
    {"practice",
     "CREATE TABLE IF NOT EXISTS practice(id INTEGER PRIMARY KEY, visit INTEGER NOT NULL, Appid TEXT NOT NULL, "
     "InstrumentType TEXT NOT NULL, position INTEGER NOT NULL, seconds REAL NOT NULL, started TEXT NOT NULL, "
     "plays INTEGER NOT NULL, listens INTEGER NOT NULL)"},
    {"listens",
     "CREATE TABLE IF NOT EXISTS listens(id INTEGER PRIMARY KEY, practice INTEGER NOT NULL, notesRight INTEGER NOT "
     "NULL, notesWrong INTEGER NOT NULL, seconds REAL NOT NULL, evenness INTEGER NOT NULL)"},
    {"lesson_totals",
     "CREATE TABLE IF NOT EXISTS lesson_totals(Appid TEXT NOT NULL, InstrumentType TEXT NOT NULL, seconds REAL NOT "
     "NULL, lastPractised TEXT NOT NULL, listens INTEGER NOT NULL, cleanListens INTEGER NOT NULL, "
     "PRIMARY KEY(Appid, InstrumentType))"},
};

// The totals of every lesson, made again from the position visits a person
// can have made and their runs (app/PracticeBounds.h).
constexpr const char* kRebuildTotals = R"(
DELETE FROM lesson_totals;
INSERT INTO lesson_totals(Appid, InstrumentType, seconds, lastPractised, listens, cleanListens)
  SELECT p.Appid, p.InstrumentType, SUM(p.seconds), MAX(p.started),
         COALESCE(SUM(l.runs), 0), COALESCE(SUM(l.clean), 0)
  FROM practice p LEFT JOIN (SELECT practice, COUNT(*) AS runs, SUM(notesWrong = 0) AS clean FROM listens
                             WHERE notesRight BETWEEN 0 AND 100000 AND notesWrong BETWEEN 0 AND 100000
                             GROUP BY practice) l ON l.practice = p.rowid
  WHERE p.seconds BETWEEN 0 AND 31622400 AND p.position BETWEEN 1 AND 999
  GROUP BY p.Appid, p.InstrumentType;
)";

// Totals no one can have practised (app/PracticeBounds.h): made again from the rows.
constexpr const char* kDamagedTotals =
    "SELECT 1 FROM lesson_totals WHERE NOT (seconds BETWEEN 0 AND 1e9 AND listens BETWEEN 0 AND 1000000000 AND "
    "cleanListens BETWEEN 0 AND listens) LIMIT 1";

bool busy(int code) { return code == SQLITE_BUSY || code == SQLITE_LOCKED; }

fs::path withSuffix(const fs::path& file, const char* suffix) {
  fs::path out = file;
  out += suffix;
  return out;
}

// The first free "<file>.damaged-N".
fs::path asideName(const fs::path& file) {
  for (int n = 1;; ++n) {
    const fs::path candidate = withSuffix(file, (".damaged-" + std::to_string(n)).c_str());
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
  }
}

bool isRegularNotLink(const fs::path& file) {
  struct stat info {};
  return ::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isMissing(const fs::path& file) {
  std::error_code ec;
  return !fs::exists(fs::symlink_status(file, ec));
}

// Something at the name of one of SQLite's files beside the record (its
// journal, or a write-ahead log and its index) that is no regular file (a
// FIFO, on which SQLite would wait for ever, a folder, a device, a link) is
// moved out of the record's way; SQLite never makes one of those.
bool clearOddCompanions(const fs::path& record) {
  std::error_code ec;
  std::vector<fs::path> records{record};
  const fs::path real = fs::canonical(record, ec);
  if (!ec && real != record) records.push_back(real);
  for (const fs::path& base : records) {
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
      const fs::path companion = withSuffix(base, suffix);
      if (isMissing(companion) || isRegularNotLink(companion)) continue;
      fs::rename(companion, asideName(companion), ec);
      if (ec) return false;
    }
  }
  return true;
}

enum class FileAt { Missing, Usable, Damaged };

// A link to a regular file is followed, as the app's other files are.
FileAt fileAt(const fs::path& file) {
  std::error_code ec;
  const auto own = fs::symlink_status(file, ec);
  if (!fs::exists(own)) return FileAt::Missing;
  const auto target = fs::status(file, ec);
  if (ec || !fs::is_regular_file(target)) return FileAt::Damaged;
  // Zero bytes are what a killed copy leaves; the new record takes its name.
  return fs::file_size(file, ec) == 0 || ec ? FileAt::Damaged : FileAt::Usable;
}

std::optional<fs::path> setAside(const fs::path& file) {
  const fs::path aside = asideName(file);
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) return std::nullopt;
  // Its journal belongs to it, not to the record that follows.
  const fs::path journal = withSuffix(file, "-journal");
  if (!isMissing(journal)) fs::rename(journal, withSuffix(aside, "-journal"), ec);
  return aside;
}

Connection connect(const fs::path& file, int flags) {
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(file.string().c_str(), &raw, flags, nullptr);
  Connection connection(raw);
  if (opened != SQLITE_OK) return nullptr;
  // No wait for another program's lock on the screen's thread: a busy
  // record is tried again later.
  sqlite3_busy_timeout(raw, 0);
  return connection;
}

// The indexes the reads rely on, where the tables have their columns.
bool indexesThere(sqlite3* db, const RecordSchema& schema) {
  auto count = prepare(db,
                       "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                       "('practice_started', 'listens_practice')");
  const int wanted = (schema.practice.has("started") ? 1 : 0) + (schema.listens.has("practice") ? 1 : 0);
  return count && sqlite3_step(count.get()) == SQLITE_ROW && sqlite3_column_int(count.get(), 0) >= wanted;
}

// The app's tables that the file lacks, and their indexes. Busy when
// another program holds the record.
RecordCheck makeTables(sqlite3* db, const RecordSchema& schema) {
  const bool missing[4] = {!schema.visits.exists, !schema.practice.exists, !schema.listens.exists,
                           !schema.totals.exists};
  if (!missing[0] && !missing[1] && !missing[2] && !missing[3] && indexesThere(db, schema)) return RecordCheck::Ready;
  const int began = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (busy(began)) return RecordCheck::Busy;
  // A file that cannot be changed is read for what it has.
  if (began != SQLITE_OK) return RecordCheck::Ready;
  bool made = true;
  for (int i = 0; i < 4; ++i) {
    if (missing[i]) made = made && run(db, kTablesSql[i][1]);
  }
  if (made && missing[3] && !missing[1]) made = run(db, kRebuildTotals);
  if (made && (missing[1] || schema.practice.has("started")))
    run(db, "CREATE INDEX IF NOT EXISTS practice_started ON practice(started)");
  if (made && (missing[2] || schema.listens.has("practice")))
    run(db, "CREATE INDEX IF NOT EXISTS listens_practice ON listens(practice)");
  const int committed = made ? sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) : SQLITE_ERROR;
  if (committed == SQLITE_OK) return RecordCheck::Ready;
  run(db, "ROLLBACK");
  return busy(committed) ? RecordCheck::Busy : RecordCheck::Unusable;
}

// The lessons' totals are the app's own sums of the rows: damaged ones are
// summed again (when the file lets the app write; else reads leave them out).
void repairTotals(sqlite3* db) {
  auto damaged = prepare(db, kDamagedTotals);
  if (!damaged || sqlite3_step(damaged.get()) != SQLITE_ROW) return;
  damaged.reset();
  if (!run(db, "BEGIN IMMEDIATE")) return;
  if (!run(db, kRebuildTotals) || !run(db, "COMMIT")) run(db, "ROLLBACK");
}

// Whether the open file is a record: Unusable stands for damaged here.
RecordCheck checkOpen(PracticeLog::Db& db) {
  sqlite3* connection = db.connection.get();
  switch (readSchema(connection, db.schema)) {
    case SchemaRead::Busy: return RecordCheck::Busy;
    case SchemaRead::Failed: return RecordCheck::Unusable;
    case SchemaRead::Read: break;
  }
  // Another program's database, which the app has no business writing into.
  if (db.schema.othersOnly) return RecordCheck::Unusable;
  auto check = prepare(connection, "PRAGMA quick_check");
  if (!check) return RecordCheck::Unusable;
  const int step = sqlite3_step(check.get());
  if (busy(step)) return RecordCheck::Busy;
  if (step != SQLITE_ROW || columnText(check.get(), 0) != "ok") return RecordCheck::Unusable;
  check.reset();
  const RecordCheck made = makeTables(connection, db.schema);
  if (made != RecordCheck::Ready) return made;
  repairTotals(connection);
  return readSchema(connection, db.schema) == SchemaRead::Read ? RecordCheck::Ready : RecordCheck::Busy;
}

// A new record is made whole under another name and then put in place, so
// that a launch killed on the way leaves no half-made file at the record's
// name, where it would be taken for a damaged one.
bool makeRecord(const fs::path& file) {
  // ".new", or the first ".new-N" free of what a killed launch (or anyone)
  // left there that cannot be removed.
  fs::path fresh = withSuffix(file, ".new");
  std::error_code ec;
  for (int n = 1; n < 100; ++n) {
    fs::remove(fresh, ec);
    fs::remove(withSuffix(fresh, "-journal"), ec);
    if (isMissing(fresh) && isMissing(withSuffix(fresh, "-journal"))) break;
    fresh = withSuffix(file, (".new-" + std::to_string(n)).c_str());
  }
  {
    Connection connection = connect(fresh, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!connection || makeTables(connection.get(), RecordSchema{}) != RecordCheck::Ready) return false;
  }
  fs::rename(fresh, file, ec);
  return !ec;
}

// The damaged file goes aside and a new record takes its place.
RecordCheck replaceDamaged(PracticeLog::Db& db) {
  db.connection.reset();
  const auto aside = setAside(db.file);
  if (!aside) return RecordCheck::Unusable;
  if (!db.setAside) db.setAside = aside;
  if (!makeRecord(db.file)) return RecordCheck::Unusable;
  db.connection = connect(db.file, SQLITE_OPEN_READWRITE);
  if (!db.connection) return RecordCheck::Unusable;
  const RecordCheck check = checkOpen(db);
  db.checked = check == RecordCheck::Ready;
  return check;
}

}  // namespace

RecordCheck openRecord(PracticeLog::Db& db) {
  if (!clearOddCompanions(db.file)) return RecordCheck::Unusable;
  switch (fileAt(db.file)) {
    case FileAt::Missing:
      if (!makeRecord(db.file)) return RecordCheck::Unusable;
      break;
    case FileAt::Damaged: return replaceDamaged(db);
    case FileAt::Usable: break;
  }
  db.connection = connect(db.file, SQLITE_OPEN_READWRITE);
  if (!db.connection) return replaceDamaged(db);
  return ensureChecked(db);
}

RecordCheck ensureChecked(PracticeLog::Db& db) {
  if (db.checked) return RecordCheck::Ready;
  if (!db.connection) return RecordCheck::Unusable;
  const RecordCheck check = checkOpen(db);
  if (check == RecordCheck::Unusable) return replaceDamaged(db);
  db.checked = check == RecordCheck::Ready;
  return check;
}

}  // namespace nimbrel
