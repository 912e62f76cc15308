#pragma once
// The practice record's file: what is at its name, making a new record,
// setting a damaged one aside, and checking that an open one holds the
// app's tables (which another program's lock may put off until later).
#include <filesystem>

#include "app/PracticeLogSql.h"

namespace nimbrel {

enum class RecordCheck { Ready, Busy, Unusable };

// Opens the record at db.file (made when missing, set aside and made anew
// when it is no record), checking it at once when it can be. Unusable when
// no record can be kept there at all.
RecordCheck openRecord(PracticeLog::Db& db);

// Checks an open record that could not be checked yet; does nothing once it
// has been. Ready when the app's tables can be used.
RecordCheck ensureChecked(PracticeLog::Db& db);

}  // namespace nimbrel
