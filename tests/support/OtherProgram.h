#pragma once
// Another program's connection to an SQLite file the app keeps: it runs its
// own SQL on it (edits, locks held until it ends) and counts what is there.
#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace testsupport {

class OtherProgram {
 public:
  explicit OtherProgram(const std::filesystem::path& file) { sqlite3_open(file.string().c_str(), &db_); }
  ~OtherProgram() { sqlite3_close(db_); }
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  bool run(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
  // The first column of the first row, as a whole number; -1 for none.
  long long count(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr);
    const long long n = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    return n;
  }
  // Holds the file locked, exclusively, until this connection ends.
  bool lockExclusively() { return run("BEGIN EXCLUSIVE"); }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace testsupport
