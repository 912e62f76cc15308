#pragma once
// Days of the proleptic Gregorian calendar as numbers, so that spans of
// days are subtractions: "1970-01-01" is day 0.
#include <optional>
#include <string>
#include <string_view>

namespace nimbrel {

// The day of "YYYY-MM-DD" (anything after the tenth character is ignored);
// nothing for text that is no such date.
std::optional<long> dayNumber(std::string_view text);
// "YYYY-MM-DD" of the day.
std::string dayText(long day);

}  // namespace nimbrel
