/*
 * Finds out which of the app's tables and columns a record file has, and builds SQL that names
 * just those. readSchema() lists the file's tables, then asks SQLite for the columns of the four
 * known ones; what it finds steers the inserts and the range conditions for WHERE clauses. A lock
 * ends the reading as Busy and other failures as Failed, and the schema is complete only after
 * Read.
 */
#include "app/PracticeSchema.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "app/PracticeBounds.h"
#include "app/PracticeLogSql.h"

namespace nimbrel {

using namespace practice_sql;

namespace {

namespace bounds = practice_bounds;

// readTable() looks its table up here with at(), which throws for a name not listed, so the tables
// readSchema() walks through must have entries.
const std::map<std::string, std::vector<std::string>>& knownColumns() {
  static const std::map<std::string, std::vector<std::string>> kColumns{
      {"visits", {"id", "Appid", "InstrumentType", "started", "ended"}},
      {"practice", {"id", "visit", "Appid", "InstrumentType", "position", "seconds", "started", "plays", "listens"}},
      {"listens", {"id", "practice", "notesRight", "notesWrong", "seconds", "evenness"}},
      {"lesson_totals", {"Appid", "InstrumentType", "seconds", "lastPractised", "listens", "cleanListens"}},
  };
  return kColumns;
}

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// A value of the column's declared type, by SQLite's rules of affinity.
std::string literalFor(const std::string& declared) {
  const std::string type = upper(declared);
  // The order matters, as in SQLite itself: INT is looked for first. BIGINT gives 0, VARCHAR(20)
  // gives '', a column without a type gives X'', and DOUBLE falls through to 0.
  if (type.find("INT") != std::string::npos) return "0";
  if (type.find("CHAR") != std::string::npos || type.find("CLOB") != std::string::npos ||
      type.find("TEXT") != std::string::npos)
    return "''";
  if (type.empty() || type.find("BLOB") != std::string::npos) return "X''";
  return "0";
}

SchemaRead stepFailure(int code) {
  return code == SQLITE_BUSY || code == SQLITE_LOCKED ? SchemaRead::Busy : SchemaRead::Failed;
}

SchemaRead readTable(sqlite3* db, const std::string& table, TableColumns& columns) {
  const std::string sql = "PRAGMA table_info(" + quotedName(table) + ")";
  sqlite3_stmt* raw = nullptr;
  const int prepared = sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr);
  Statement info(raw);
  if (prepared != SQLITE_OK) return stepFailure(prepared);
  const auto& known = knownColumns().at(table);
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(info.get())) == SQLITE_ROW) {
    columns.exists = true;
    const std::string name = columnText(info.get(), 1);
    if (std::find(known.begin(), known.end(), name) != known.end()) {
      columns.present.insert(name);
      continue;
    }
    const bool notNull = sqlite3_column_int(info.get(), 3) != 0;
    const bool hasDefault = sqlite3_column_type(info.get(), 4) != SQLITE_NULL;
    const bool key = sqlite3_column_int(info.get(), 5) != 0;
    if (notNull && !hasDefault && !key)
      columns.requiredOthers.emplace_back(name, literalFor(columnText(info.get(), 2)));
  }
  return step == SQLITE_DONE ? SchemaRead::Read : stepFailure(step);
}

// The fragment starts with AND, so it must follow another condition. A column the table lacks sets
// no limit, but a NULL in one it has fails BETWEEN and leaves the row out.
std::string within(const TableColumns& table, const char* alias, const char* column, double high) {
  if (!table.has(column)) return "";
  return std::string(" AND ") + alias + "." + quotedName(column) + " BETWEEN 0 AND " + std::to_string(high);
}

}  // namespace

std::string quotedName(const std::string& name) {
  std::string quoted = "\"";
  // A quote inside the name is doubled, so a"b becomes "a""b" and cannot end the name early.
  for (const char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string TableColumns::columnOr(const std::string& column, const char* fallback) const {
  return has(column) ? quotedName(column) : std::string(fallback);
}

std::optional<std::string> TableColumns::insertSql(const char* table,
                                                   std::initializer_list<const char*> columns) const {
  std::string names;
  std::string values;
  // Names and values grow together, so their places match. If visits has Appid, lacks ended and
  // has an unknown NOT NULL INTEGER column grade without a default, asking for the first two gives
  // INSERT INTO "visits"("Appid", "grade") VALUES(:Appid, 0).
  auto add = [&](const std::string& name, const std::string& value) {
    if (!names.empty()) {
      names += ", ";
      values += ", ";
    }
    names += quotedName(name);
    values += value;
  };
  bool any = false;
  for (const char* column : columns) {
    if (!has(column)) continue;
    any = true;
    add(column, std::string(":") + column);
  }
  if (!any) return std::nullopt;
  for (const auto& [name, literal] : requiredOthers) add(name, literal);
  return "INSERT INTO " + quotedName(table) + "(" + names + ") VALUES(" + values + ")";
}

// seconds is named without asking whether the table has it, so callers must check that first.
std::string practisable(const TableColumns& practice, const char* alias) {
  std::string where = std::string(alias) + ".seconds BETWEEN 0 AND " + std::to_string(bounds::kPositionSeconds);
  if (practice.has("position"))
    where += std::string(" AND ") + alias + ".position BETWEEN 1 AND " + std::to_string(bounds::kPosition);
  where += within(practice, alias, "plays", bounds::kCount) + within(practice, alias, "listens", bounds::kCount);
  return where;
}

// The leading 1 is a true condition for the fragments' AND to follow; a table with none of these
// columns gives just 1, and no run is left out.
std::string practisableRuns(const TableColumns& listens, const char* alias) {
  return std::string("1") + within(listens, alias, "notesRight", bounds::kCount) +
         within(listens, alias, "notesWrong", bounds::kCount) +
         within(listens, alias, "seconds", bounds::kPositionSeconds) +
         within(listens, alias, "evenness", bounds::kEvenness);
}

SchemaRead readSchema(sqlite3* db, RecordSchema& schema) {
  schema = RecordSchema{};
  sqlite3_stmt* raw = nullptr;
  const int prepared = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &raw, nullptr);
  Statement tables(raw);
  if (prepared != SQLITE_OK) return stepFailure(prepared);
  int others = 0;
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(tables.get())) == SQLITE_ROW) {
    if (!knownColumns().count(columnText(tables.get(), 0))) ++others;
  }
  if (step != SQLITE_DONE) return stepFailure(step);
  tables.reset();
  for (auto [name, columns] : {std::pair<const char*, TableColumns*>{"visits", &schema.visits},
                               {"practice", &schema.practice},
                               {"listens", &schema.listens},
                               {"lesson_totals", &schema.totals}}) {
    if (const SchemaRead read = readTable(db, name, *columns); read != SchemaRead::Read) return read;
  }
  const bool anyOurs = schema.visits.exists || schema.practice.exists || schema.listens.exists || schema.totals.exists;
  // A file with no tables at all has others at 0, so a new, empty database does not count as
  // something else's.
  schema.othersOnly = !anyOurs && others > 0;
  return SchemaRead::Read;
}

}  // namespace nimbrel
