// A practice record as another program may leave it: the input is SQL run on
// a record the app made (rows of any value and type, tables and columns
// added, changed or dropped, triggers), then the app opens it, reads it and
// writes to it. Whatever the edit, nothing crashes or hangs, and every read
// stays within what a person can practise.
#include <sqlite3.h>

#include <cstdlib>
#include <string>

#include "fuzz/FuzzInput.h"
#include "fuzz/PracticeRecordChecks.h"
#include "support/TempDir.h"

namespace {

// An edit that runs too long (a recursive query) is stopped.
int stopLongEdits(void* steps) { return ++*static_cast<int*>(steps) > 20000; }

void edit(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.string().c_str(), &db) == SQLITE_OK) {
    int steps = 0;
    sqlite3_progress_handler(db, 100, stopLongEdits, &steps);
    // Nothing outside the record: no other files attached, no extensions.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 20);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const testsupport::TempDir scratch;
  const auto file = scratch / nimbrel::kPracticeLogFileName;
  {
    auto made = nimbrel::PracticeLog::open(file);
    if (!made.log) std::abort();
    fuzzsupport::writeAndRead(*made.log);
  }
  edit(file, std::string(fuzzsupport::bytesOf(data, size)));
  auto opened = nimbrel::PracticeLog::open(file);
  if (!opened.log) std::abort();
  fuzzsupport::checkReads(*opened.log);
  fuzzsupport::writeAndRead(*opened.log);
  return 0;
}
