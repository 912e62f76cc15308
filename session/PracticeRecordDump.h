#pragma once
// The practice record in the state dump, under "practiceRecord": what it
// holds over all lessons, for scripts and the browser test to read.
#include <nlohmann/json.hpp>

#include "app/PracticeLog.h"

namespace nimbrel {

// {"lessons": lessons practised, "seconds": time on their positions,
// "listens": listen-mode runs finished}; null when no record is kept.
nlohmann::json practiceRecordToJson(const PracticeLog* log);

}  // namespace nimbrel
