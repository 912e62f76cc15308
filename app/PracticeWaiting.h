#pragma once
// The rows of the practice record that another program's lock (or a file
// that cannot be written) kept out of it, saved beside it as JSON so that
// they survive the app's end: "NimbrelPractice.db.waiting". The next run
// writes them into the record and removes the file.
#include <filesystem>
#include <vector>

#include "app/PracticeLogSql.h"

namespace nimbrel {

std::filesystem::path waitingFileOf(const std::filesystem::path& record);

// Whether the rows are being written into the record as the file is saved:
// a run that ends then may have written them.
enum class WaitingState { Waiting, Writing };

// Replaces the file with the visits that have rows (or a visit row) still
// to write, or removes it when none have. False when it could not.
bool saveWaiting(const std::filesystem::path& record, const std::map<long long, WaitingVisit>& visits,
                 WaitingState state = WaitingState::Waiting);

// The visits of the file, every value inside what can be practised (a row
// outside is left out); none for a missing, damaged or hostile file. Each
// is from an earlier run, and may be written when the file says Writing.
std::vector<WaitingVisit> loadWaiting(const std::filesystem::path& record);

}  // namespace nimbrel
