#pragma once
// The lesson catalogue: a SQLite file with one table, `nimbrellist`, of one
// row per lesson. Stateless: every operation that touches the file opens its
// own connection and closes it before it returns. Values from callers are
// always bound as parameters, never spliced into statements. A catalogue made
// anew is built whole under another name and renamed into place, so that its
// name never leads to part of one.
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "catalogue/DBConnection.h"
#include "catalogue/Instrument.h"
#include "catalogue/LessonRecord.h"
#include "catalogue/SeedList.h"
#include "engine/device/LocalDate.h"

namespace nimbrel {

inline constexpr const char* kCatalogueTable = "nimbrellist";
// A catalogue holding a row of this instrument is the current one.
inline constexpr Instrument kUpgradeMarker = Instrument::BariUke;
// How long an operation waits for a catalogue that another connection holds
// locked before it gives up on it.
inline constexpr std::chrono::milliseconds kCatalogueBusyTimeout{2000};

// "3/7/2014": month, day and four-digit year without leading zeros.
std::string catalogueDateText(const engine::LocalDate& date);

class SqliteInterface {
 public:
  struct Settings {
    // The file that getLessonsByInstrument reads (the app's `Database`).
    std::function<std::string()> databasePath;
    bool debugMode = false;
    std::ostream* console = nullptr;  // where debug lines go
    std::function<engine::LocalDate()> today;
    std::span<const SeedEntry> seeds;  // the whole seed list unless a test narrows it
    std::chrono::milliseconds busyTimeout = kCatalogueBusyTimeout;
  };

  explicit SqliteInterface(Settings settings);

  // Opens (creating when needed), seeds, or rebuilds an earlier catalogue.
  // False when the file cannot serve the lessons: it cannot be opened or
  // written, or another connection keeps it locked (it is then left as it is).
  bool validateDatabase(const std::string& path) const;
  // The lessons of one instrument, or of every instrument for Main.
  LessonQueryResult getLessonsByInstrument(Instrument instrument) const;

  bool doesDBFileExists(const std::string& path) const;
  std::optional<DBConnection> openSQLiteDB(const std::string& path) const;
  void closeSQLiteDB(DBConnection& connection) const;
  bool deleteDB(const std::string& path) const;
  bool createDBLayouts(DBConnection& connection) const;
  bool insertIntoDataBase(const BoundStatement& statement, DBConnection& connection) const;
  bool validateTablesExists(DBConnection& connection, const std::string& tableName) const;
  void seedIncludedItems(DBConnection& connection) const;
  bool validateNewestLessons(DBConnection& connection, const BoundStatement& query) const;

 private:
  // What tells that another connection has already prepared the file.
  enum class PreparedWhen { TableExists, MarkerIsThere };
  enum class Preparation { Done, Busy, Failed };
  // Creates and seeds the table in one write transaction, unless the file,
  // looked at again once the write lock is held, is prepared already. An
  // empty file is replaced by a whole catalogue built in a draft instead.
  Preparation createAndSeed(DBConnection& connection, const std::string& path, PreparedWhen prepared) const;
  // Builds the whole catalogue in a draft beside the path, in one
  // transaction, and renames it over the empty file there.
  Preparation createAndSeedDraft(const std::string& path) const;

  void debug(const std::string& line) const;
  void marker(const char* operation, const char* phase, const std::string& tail = {}) const;
  Settings settings_;
};

}  // namespace nimbrel
