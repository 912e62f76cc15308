/*
 * Turns dates into day counts and back with integer arithmetic on 400-year eras of 146097 days.
 * dayNumber checks the form first, then converts its number back with dayText to reject dates the
 * calendar lacks.
 */
#include "app/CalendarDays.h"

#include <cstdio>

namespace nimbrel {

namespace {
// Days from 1970-01-01 to the date, and back (Howard Hinnant's algorithms).
long daysFromCivil(long y, unsigned m, unsigned d) {
  // Years start in March here, which puts the leap day last: 1970-01-01 becomes day 306 of year
  // 1969 and ends at 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  // Division truncates toward zero, so the shift makes a negative year round down: year -1 falls
  // in era -1.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

// The caller must have checked that the range lies inside the text.
bool digits(std::string_view text, std::size_t from, std::size_t count, int& value) {
  value = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}
}  // namespace

std::optional<long> dayNumber(std::string_view text) {
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int year = 0;
  int month = 0;
  int day = 0;
  if (!digits(text, 0, 4, year) || !digits(text, 5, 2, month) || !digits(text, 8, 2, day)) return std::nullopt;
  if (month < 1 || month > 12 || day < 1) return std::nullopt;
  const long number = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  // 31 February and the like come back as another date.
  if (dayText(number) != text.substr(0, 10)) return std::nullopt;
  return number;
}

std::string dayText(long day) {
  const long z = day + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the next civil year.
  const long y = static_cast<long>(yoe) + era * 400 + (m <= 2);
  char text[32];
  std::snprintf(text, sizeof text, "%04ld-%02u-%02u", y, m, d);
  return text;
}

}  // namespace nimbrel
