#pragma once
#include <optional>
#include <string_view>
#include <vector>

namespace nimbrel::sessions {

struct InstrumentString {
  int soundingPitch;  // the open string as it sounds
  // The open string as the fingering treats it: the re-entrant ukulele g
  // string is fingered as if it were the low g below the c string.
  int fingeringPitch;
};

struct Instrument {
  std::string_view name;
  std::vector<InstrumentString> rows;  // row 1 (the top line of the fretboard view) first
};

// "Guitar", "Bass4", "Ukulele" or "BariUke".
std::optional<Instrument> instrumentNamed(std::string_view name);

// Row indices ordered from the lowest fingering pitch up: the order in which a
// fingering climbs across the strings.
std::vector<int> rowsFromLowest(const Instrument& instrument);

}  // namespace nimbrel::sessions
