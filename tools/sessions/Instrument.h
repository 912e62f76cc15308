#pragma once
// The strings of an instrument as the fingering sees them; the tunings are
// those of the app's instrument table.
#include <span>
#include <vector>

#include "catalogue/Instrument.h"

namespace nimbrel::sessions {

// Row 1 (the top line of the fretboard view) first; none for Main.
std::span<const OpenString> stringsOf(Instrument instrument);

// Row indices ordered from the lowest fingering pitch up: the order in which a
// fingering climbs across the strings.
std::vector<int> rowsFromLowest(Instrument instrument);

}  // namespace nimbrel::sessions
