#include "app/PracticeLog.h"

#include <algorithm>
#include <map>
#include <system_error>
#include <utility>

#include "app/CalendarDays.h"
#include "app/PracticeLogSql.h"

namespace nimbrel {

using namespace practice_sql;

namespace {

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS visits(
  id INTEGER PRIMARY KEY, Appid TEXT NOT NULL, InstrumentType TEXT NOT NULL,
  started TEXT NOT NULL, ended TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS practice(
  id INTEGER PRIMARY KEY, visit INTEGER NOT NULL, Appid TEXT NOT NULL, InstrumentType TEXT NOT NULL,
  position INTEGER NOT NULL, seconds REAL NOT NULL, started TEXT NOT NULL,
  plays INTEGER NOT NULL, listens INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS listens(
  id INTEGER PRIMARY KEY, practice INTEGER NOT NULL, notesRight INTEGER NOT NULL, notesWrong INTEGER NOT NULL,
  seconds REAL NOT NULL, evenness INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS lesson_totals(
  Appid TEXT NOT NULL, InstrumentType TEXT NOT NULL, seconds REAL NOT NULL, lastPractised TEXT NOT NULL,
  listens INTEGER NOT NULL, cleanListens INTEGER NOT NULL, PRIMARY KEY(Appid, InstrumentType));
CREATE INDEX IF NOT EXISTS practice_started ON practice(started);
CREATE INDEX IF NOT EXISTS listens_practice ON listens(practice);
)";

// The totals of every lesson, made again from the position visits.
constexpr const char* kRebuildTotals = R"(
DELETE FROM lesson_totals;
INSERT INTO lesson_totals(Appid, InstrumentType, seconds, lastPractised, listens, cleanListens)
  SELECT p.Appid, p.InstrumentType, SUM(p.seconds), MAX(p.started),
         COALESCE(SUM(l.runs), 0), COALESCE(SUM(l.clean), 0)
  FROM practice p LEFT JOIN (SELECT practice, COUNT(*) AS runs, SUM(notesWrong = 0) AS clean
                             FROM listens GROUP BY practice) l ON l.practice = p.id
  GROUP BY p.Appid, p.InstrumentType;
)";

constexpr const char* kTables[] = {"visits", "practice", "listens", "lesson_totals"};

// A file of our tables, or none of them yet; nothing else is a record.
bool isRecord(sqlite3* db) {
  auto statement = prepare(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
  if (!statement) return false;
  int others = 0;
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
    const std::string name = columnText(statement.get(), 0);
    if (std::find(std::begin(kTables), std::end(kTables), name) == std::end(kTables)) ++others;
  }
  if (step != SQLITE_DONE || others > 0) return false;
  auto check = prepare(db, "PRAGMA quick_check");
  return check && sqlite3_step(check.get()) == SQLITE_ROW && columnText(check.get(), 0) == "ok";
}

std::optional<Instrument> instrumentOf(sqlite3_stmt* statement, int column) {
  return storedInstrumentFromCode(columnText(statement, column));
}

// The first free "<file>.damaged-N".
std::filesystem::path asideName(const std::filesystem::path& file) {
  for (int n = 1;; ++n) {
    std::filesystem::path candidate = file;
    candidate += ".damaged-" + std::to_string(n);
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) return candidate;
  }
}

std::optional<std::filesystem::path> setAside(const std::filesystem::path& file) {
  const std::filesystem::path aside = asideName(file);
  std::error_code ec;
  std::filesystem::rename(file, aside, ec);
  if (ec) return std::nullopt;
  // Its journal belongs to it, not to the record that follows.
  std::filesystem::path journal = file;
  journal += "-journal";
  if (std::filesystem::exists(std::filesystem::symlink_status(journal, ec))) {
    std::filesystem::path asideJournal = aside;
    asideJournal += "-journal";
    std::filesystem::rename(journal, asideJournal, ec);
  }
  return aside;
}

Connection openFile(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  const int opened = sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Connection connection(db);
  if (opened != SQLITE_OK) return nullptr;
  sqlite3_busy_timeout(db, 2000);
  return connection;
}

bool isRegularOrAbsent(const std::filesystem::path& file) {
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(file, ec);
  return !std::filesystem::exists(status) || std::filesystem::is_regular_file(status);
}

bool isEmptyFile(const std::filesystem::path& file) {
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) == 0 && !ec;
}

}  // namespace

PracticeLog::PracticeLog(std::unique_ptr<Db> db) : db_(std::move(db)) {}
PracticeLog::~PracticeLog() = default;

namespace {
// Our tables in the open file, and the lessons' totals when they are new.
bool makeTables(sqlite3* db) {
  if (!run(db, "BEGIN IMMEDIATE")) return false;
  auto hasTotals = prepare(db, "SELECT 1 FROM sqlite_master WHERE name = 'lesson_totals'");
  const bool totalsThere = hasTotals && sqlite3_step(hasTotals.get()) == SQLITE_ROW;
  hasTotals.reset();
  if (run(db, kSchema) && (totalsThere || run(db, kRebuildTotals)) && run(db, "COMMIT")) return true;
  run(db, "ROLLBACK");
  return false;
}

// A new record is made whole under another name and then put in place, so
// that a launch killed on the way leaves no half-made file at the record's
// name, where it would be taken for a damaged one.
bool makeRecord(const std::filesystem::path& file) {
  std::filesystem::path fresh = file;
  fresh += ".new";
  std::error_code ec;
  std::filesystem::remove(fresh, ec);
  std::filesystem::path freshJournal = fresh;
  freshJournal += "-journal";
  std::filesystem::remove(freshJournal, ec);
  {
    Connection connection = openFile(fresh);
    if (!connection || !makeTables(connection.get())) return false;
  }
  std::filesystem::rename(fresh, file, ec);
  return !ec;
}
}  // namespace

PracticeLog::Opened PracticeLog::open(const std::filesystem::path& file) {
  Opened opened;
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec)) && !makeRecord(file)) return opened;
  // Zero bytes, a folder or anything else in the record's place is kept
  // aside, never written over.
  bool damaged = !isRegularOrAbsent(file) || isEmptyFile(file);
  Connection connection;
  if (!damaged) {
    connection = openFile(file);
    damaged = !connection || !isRecord(connection.get());
  }
  if (damaged) {
    connection.reset();
    opened.setAside = setAside(file);
    if (!opened.setAside || !makeRecord(file)) return opened;
    connection = openFile(file);
    if (!connection) return opened;
  }
  if (!makeTables(connection.get())) return opened;
  auto db = std::make_unique<Db>();
  db->connection = std::move(connection);
  opened.log.reset(new PracticeLog(std::move(db)));
  return opened;
}

std::optional<long long> PracticeLog::beginVisit(const std::string& lesson, Instrument instrument,
                                                 const std::string& started) {
  sqlite3* db = db_->connection.get();
  auto insert = prepare(db, "INSERT INTO visits(Appid, InstrumentType, started, ended) VALUES(?, ?, ?, ?)");
  if (!insert) return std::nullopt;
  bindText(insert.get(), 1, lesson);
  bindText(insert.get(), 2, codeOf(instrument));
  bindText(insert.get(), 3, started);
  bindText(insert.get(), 4, started);
  if (sqlite3_step(insert.get()) != SQLITE_DONE) return std::nullopt;
  return sqlite3_last_insert_rowid(db);
}

bool PracticeLog::addPositions(long long visit, std::span<const PositionVisit> positions,
                               const std::string& endedSoFar) {
  sqlite3* db = db_->connection.get();
  auto lessonOf = prepare(db, "SELECT Appid, InstrumentType FROM visits WHERE id = ?");
  if (!lessonOf) return false;
  sqlite3_bind_int64(lessonOf.get(), 1, visit);
  if (sqlite3_step(lessonOf.get()) != SQLITE_ROW) return false;
  const std::string lesson = columnText(lessonOf.get(), 0);
  const std::string instrument = columnText(lessonOf.get(), 1);
  lessonOf.reset();

  if (!run(db, "BEGIN IMMEDIATE")) return false;
  auto fail = [db] {
    run(db, "ROLLBACK");
    return false;
  };
  auto position = prepare(db,
                          "INSERT INTO practice(visit, Appid, InstrumentType, position, seconds, started, plays, "
                          "listens) VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
  auto listen =
      prepare(db, "INSERT INTO listens(practice, notesRight, notesWrong, seconds, evenness) VALUES(?, ?, ?, ?, ?)");
  auto totals = prepare(db,
                        "INSERT INTO lesson_totals(Appid, InstrumentType, seconds, lastPractised, listens, "
                        "cleanListens) VALUES(?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT(Appid, InstrumentType) DO UPDATE "
                        "SET seconds = seconds + ?3, lastPractised = MAX(lastPractised, ?4), listens = listens + ?5, "
                        "cleanListens = cleanListens + ?6");
  auto ended = prepare(db, "UPDATE visits SET ended = ? WHERE id = ?");
  if (!position || !listen || !totals || !ended) return fail();
  for (const PositionVisit& shown : positions) {
    sqlite3_reset(position.get());
    sqlite3_bind_int64(position.get(), 1, visit);
    bindText(position.get(), 2, lesson);
    bindText(position.get(), 3, instrument);
    sqlite3_bind_int(position.get(), 4, shown.position);
    sqlite3_bind_double(position.get(), 5, shown.seconds);
    bindText(position.get(), 6, shown.started);
    sqlite3_bind_int(position.get(), 7, shown.plays);
    sqlite3_bind_int(position.get(), 8, static_cast<int>(shown.listens.size()));
    if (sqlite3_step(position.get()) != SQLITE_DONE) return fail();
    const long long row = sqlite3_last_insert_rowid(db);
    int clean = 0;
    for (const ListenResult& result : shown.listens) {
      sqlite3_reset(listen.get());
      sqlite3_bind_int64(listen.get(), 1, row);
      sqlite3_bind_int(listen.get(), 2, result.right);
      sqlite3_bind_int(listen.get(), 3, result.wrong);
      sqlite3_bind_double(listen.get(), 4, result.seconds);
      sqlite3_bind_int(listen.get(), 5, result.evenness);
      if (sqlite3_step(listen.get()) != SQLITE_DONE) return fail();
      if (result.wrong == 0) ++clean;
    }
    sqlite3_reset(totals.get());
    bindText(totals.get(), 1, lesson);
    bindText(totals.get(), 2, instrument);
    sqlite3_bind_double(totals.get(), 3, shown.seconds);
    bindText(totals.get(), 4, shown.started);
    sqlite3_bind_int(totals.get(), 5, static_cast<int>(shown.listens.size()));
    sqlite3_bind_int(totals.get(), 6, clean);
    if (sqlite3_step(totals.get()) != SQLITE_DONE) return fail();
  }
  bindText(ended.get(), 1, endedSoFar);
  sqlite3_bind_int64(ended.get(), 2, visit);
  if (sqlite3_step(ended.get()) != SQLITE_DONE) return fail();
  position.reset();
  listen.reset();
  totals.reset();
  ended.reset();
  return run(db, "COMMIT") || fail();
}

std::vector<LessonPractice> PracticeLog::lessons() const {
  std::vector<LessonPractice> out;
  auto query =
      prepare(db_->connection.get(),
              "SELECT Appid, InstrumentType, seconds, lastPractised, listens, cleanListens FROM lesson_totals");
  while (query && sqlite3_step(query.get()) == SQLITE_ROW) {
    const auto instrument = instrumentOf(query.get(), 1);
    if (!instrument) continue;
    out.push_back({.lesson = columnText(query.get(), 0),
                   .instrument = *instrument,
                   .seconds = sqlite3_column_double(query.get(), 2),
                   .lastPractised = columnText(query.get(), 3),
                   .listens = sqlite3_column_int(query.get(), 4),
                   .cleanListens = sqlite3_column_int(query.get(), 5)});
  }
  return out;
}

std::vector<DayMinutes> PracticeLog::minutesPerDay(const std::string& firstDay, const std::string& lastDay) const {
  std::vector<DayMinutes> out;
  // Bounds on the start times themselves, so the index on them serves.
  auto query = prepare(db_->connection.get(),
                       "SELECT substr(started, 1, 10) AS day, InstrumentType, SUM(seconds) / 60.0 FROM practice "
                       "WHERE started >= ? AND started < ? GROUP BY day, InstrumentType ORDER BY day, InstrumentType");
  if (!query) return out;
  bindText(query.get(), 1, firstDay);
  bindText(query.get(), 2, lastDay + "T99");
  while (sqlite3_step(query.get()) == SQLITE_ROW) {
    const auto instrument = instrumentOf(query.get(), 1);
    if (!instrument) continue;
    out.push_back({.day = columnText(query.get(), 0),
                   .instrument = *instrument,
                   .minutes = sqlite3_column_double(query.get(), 2)});
  }
  return out;
}

int PracticeLog::streak(const std::string& today) const {
  const auto todayNumber = dayNumber(today);
  if (!todayNumber) return 0;
  auto practisedOn =
      prepare(db_->connection.get(), "SELECT 1 FROM practice WHERE started >= ? AND started < ? LIMIT 1");
  if (!practisedOn) return 0;
  auto practised = [&](long day) {
    sqlite3_reset(practisedOn.get());
    const std::string text = dayText(day);
    bindText(practisedOn.get(), 1, text);
    bindText(practisedOn.get(), 2, text + "T99");
    return sqlite3_step(practisedOn.get()) == SQLITE_ROW;
  };
  // A streak may end yesterday: today need not be practised yet.
  long day = practised(*todayNumber) ? *todayNumber : *todayNumber - 1;
  int days = 0;
  while (practised(day)) {
    ++days;
    --day;
  }
  return days;
}

std::vector<LessonPractice> PracticeLog::mostPractised(int count) const {
  std::vector<LessonPractice> all = lessons();
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.seconds > b.seconds; });
  if (static_cast<int>(all.size()) > count) all.resize(static_cast<std::size_t>(std::max(0, count)));
  return all;
}

std::vector<WeakPosition> PracticeLog::weakest(int count) const {
  std::vector<WeakPosition> out;
  auto query = prepare(db_->connection.get(),
                       "SELECT p.Appid, p.InstrumentType, p.position, COUNT(*), AVG(l.notesWrong), "
                       "SUM(l.notesRight) * 1.0 / MAX(1, SUM(l.notesRight + l.notesWrong)) AS share "
                       "FROM listens l JOIN practice p ON l.practice = p.id "
                       "GROUP BY p.Appid, p.InstrumentType, p.position HAVING SUM(l.notesWrong) > 0 "
                       "ORDER BY AVG(l.notesWrong) DESC, share ASC LIMIT ?");
  if (!query) return out;
  sqlite3_bind_int(query.get(), 1, count);
  while (sqlite3_step(query.get()) == SQLITE_ROW) {
    const auto instrument = instrumentOf(query.get(), 1);
    if (!instrument) continue;
    out.push_back({.lesson = columnText(query.get(), 0),
                   .instrument = *instrument,
                   .position = sqlite3_column_int(query.get(), 2),
                   .runs = sqlite3_column_int(query.get(), 3),
                   .wrongPerRun = sqlite3_column_double(query.get(), 4),
                   .rightShare = sqlite3_column_double(query.get(), 5)});
  }
  return out;
}

}  // namespace nimbrel
