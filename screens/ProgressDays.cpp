/*
 * Converts dates to ISO day text and short labels, and steps through the calendar by way of day
 * numbers, so that month and year ends need no handling here.
 */
#include "screens/ProgressDays.h"

#include <array>
#include <cstdio>

#include "app/CalendarDays.h"

namespace nimbrel {

std::string isoDay(const engine::LocalDate& date) {
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "%04d-%02d-%02d", date.year, date.month, date.day);
  return text.data();
}

engine::LocalDate addDays(const engine::LocalDate& date, int days) {
  const auto day = dayNumber(isoDay(date));
  // A date that dayNumber cannot read comes back unchanged.
  if (!day) return date;
  const std::string text = dayText(*day + days);
  engine::LocalDate out;
  std::sscanf(text.c_str(), "%d-%d-%d", &out.year, &out.month, &out.day);
  return out;
}

std::vector<std::string> daysEndingWith(const engine::LocalDate& last, int count) {
  std::vector<std::string> days;
  // Counting back from count - 1 to 0 puts the earliest day first and the last day at the end. A
  // count of zero or less gives an empty list.
  for (int back = count - 1; back >= 0; --back) days.push_back(isoDay(addDays(last, -back)));
  return days;
}

std::string shortDayLabel(const std::string& day) {
  static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int y = 0, m = 0, d = 0;
  // Text of another form is returned as it is. The month is checked before it is used as an index;
  // month 03 and day 05 give "5 Mar".
  if (day.size() != 10 || std::sscanf(day.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3 || m < 1 || m > 12) return day;
  return std::to_string(d) + " " + kMonths[static_cast<std::size_t>(m - 1)];
}

}  // namespace nimbrel
