#pragma once
// The columns the practice record's tables have in a file, as far as the app
// knows them, and statements built for just those: a file a later version
// has added to (a table, a column) or taken from (a column) is used for what
// it still holds rather than refused.
#include <sqlite3.h>

#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace nimbrel {

struct TableColumns {
  bool exists = false;
  std::set<std::string> present;  // of the columns the app knows
  // Columns the app does not know that refuse a row without a value: each
  // with a literal of its declared type for the rows the app adds.
  std::vector<std::pair<std::string, std::string>> requiredOthers;

  [[nodiscard]] bool has(const std::string& column) const { return present.count(column) > 0; }
  // The column quoted, or `fallback` (an SQL literal) when the table lacks it.
  [[nodiscard]] std::string columnOr(const std::string& column, const char* fallback) const;
  // "INSERT INTO table(...) VALUES(...)" with a named parameter ":column"
  // for each of `columns` the table has, and the literals of its required
  // others; nothing when the table has none of them.
  [[nodiscard]] std::optional<std::string> insertSql(const char* table,
                                                     std::initializer_list<const char*> columns) const;
};

struct RecordSchema {
  TableColumns visits, practice, listens, totals;
  // None of the app's tables, and tables of something else.
  bool othersOnly = false;
};

enum class SchemaRead { Read, Busy, Failed };

// Reads what the file's tables hold; Busy when another program's lock keeps
// the schema from being read now.
SchemaRead readSchema(sqlite3* db, RecordSchema& schema);

// SQL conditions on a row of practice (or of listens) under `alias`: true
// for the values a person can practise (app/PracticeBounds.h).
std::string practisable(const TableColumns& practice, const char* alias);
std::string practisableRuns(const TableColumns& listens, const char* alias);

// A name from the file, quoted so that SQL takes it as a name whatever it holds.
std::string quotedName(const std::string& name);

}  // namespace nimbrel
