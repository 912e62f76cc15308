/*
 * Turns wall-clock times into ISO text and back, and shifts them by seconds, with a count of days
 * since 1970-01-01 as the common ground. Parsing checks the shape, then the digits, then the
 * ranges, and finally sends the date through the day count and back to refuse days that do not
 * exist. Shifting flattens date and time into one count of seconds, adds to it and splits the sum
 * again.
 */
#include "engine/device/LocalDateTime.h"

#include <cstdio>

namespace engine {

namespace {

constexpr long long kSecondsPerDay = 24 * 3600;

// Days since 1970-01-01 of a proleptic Gregorian date, and back, in eras of
// 400 years (146097 days), so that no time zone or C library takes part.
long long daysFromCivil(int year, int month, int day) {
  // January and February belong to the previous year here, which puts the leap day at the very end
  // of a counted year.
  const long long y = month <= 2 ? year - 1 : year;
  // Division truncates toward zero, so negative years are lowered first: year -1 gives -400 / 400
  // = -1, not era 0.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yearOfEra = y - era * 400;
  // Months count from March as 0, and (153 * m + 2) / 5 is the number of days before month m:
  // April gives 155 / 5 = 31, May 308 / 5 = 61.
  const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

LocalDate civilFromDays(long long days) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long dayOfEra = days - era * 146097;
  // Takes out the leap days before dividing, so an era's last day stays in its last year: 146096 -
  // 100 + 4 - 1 = 145999, and 145999 / 365 = 399.
  const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long long mp = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return {static_cast<int>(year), month, day};
}

// Does no bounds check: the caller must know that `text` reaches `at + count`.
bool digitsAt(std::string_view text, std::size_t at, std::size_t count, int& out) {
  out = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

std::string toIso(const LocalDateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.date.year, t.date.month, t.date.day, t.hour,
                t.minute, t.second);
  return text;
}

std::optional<LocalDateTime> localDateTimeFromIso(std::string_view text) {
  // The length is tested first, which makes every fixed index below valid.
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  LocalDateTime t;
  if (!digitsAt(text, 0, 4, t.date.year) || !digitsAt(text, 5, 2, t.date.month) || !digitsAt(text, 8, 2, t.date.day) ||
      !digitsAt(text, 11, 2, t.hour) || !digitsAt(text, 14, 2, t.minute) || !digitsAt(text, 17, 2, t.second)) {
    return std::nullopt;
  }
  if (t.date.month < 1 || t.date.month > 12 || t.date.day < 1 || t.hour > 23 || t.minute > 59 || t.second > 59) {
    return std::nullopt;
  }
  // A day past its month's end comes back as another date.
  if (civilFromDays(daysFromCivil(t.date.year, t.date.month, t.date.day)) != t.date) return std::nullopt;
  return t;
}

LocalDateTime addSeconds(const LocalDateTime& t, long long seconds) {
  long long total = daysFromCivil(t.date.year, t.date.month, t.date.day) * kSecondsPerDay + t.hour * 3600LL +
                    t.minute * 60LL + t.second + seconds;
  long long days = total / kSecondsPerDay;
  long long within = total % kSecondsPerDay;
  // The remainder takes the sign of the total. One second before 1970-01-01T00:00:00 is -1, which
  // becomes second 86399 of day -1, or 1969-12-31T23:59:59.
  if (within < 0) {
    within += kSecondsPerDay;
    --days;
  }
  LocalDateTime out;
  out.date = civilFromDays(days);
  out.hour = static_cast<int>(within / 3600);
  out.minute = static_cast<int>(within / 60 % 60);
  out.second = static_cast<int>(within % 60);
  return out;
}

}  // namespace engine
