#pragma once
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace nimbrel {

// An open SQLite connection, closed when the last owner lets go of it.
class DBConnection {
 public:
  explicit DBConnection(sqlite3* db) : db_(db, &close) {}
  sqlite3* get() const { return db_.get(); }
  bool isOpen() const { return db_ != nullptr; }
  // The connection's most recent result code.
  int resultCode() const { return db_ ? sqlite3_errcode(db_.get()) : SQLITE_MISUSE; }
  void close() { db_.reset(); }

 private:
  static void close(sqlite3* db) { sqlite3_close_v2(db); }
  std::unique_ptr<sqlite3, void (*)(sqlite3*)> db_;
};

// A statement with the values bound to its '?' parameters, in order.
struct BoundStatement {
  std::string sql;
  std::vector<std::string> values;
};

}  // namespace nimbrel
