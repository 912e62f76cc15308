#pragma once
// The pitches the app can ask a sample for: every pitch that a cell of a
// shipped lesson of the instrument marks, read from the session files with
// the app's own parser.
#include <filesystem>
#include <set>

#include "catalogue/Instrument.h"
#include "tools/common/Result.h"

namespace nimbrel::samples {

// Reads sessions/<identifier>.xml under `resourceDir` for every seed-list
// lesson of `instrument`; fails when one is missing or unreadable.
Result<std::set<int>> shippedPitches(Instrument instrument, const std::filesystem::path& resourceDir);

}  // namespace nimbrel::samples
