#pragma once
// Calendar days as the practice record writes them ("2026-12-24").
#include <string>
#include <vector>

#include "engine/device/LocalDate.h"

namespace nimbrel {

std::string isoDay(const engine::LocalDate& date);
// The day `days` after `date` (before it when negative).
engine::LocalDate addDays(const engine::LocalDate& date, int days);
// The `count` days ending with `last`, the earliest first.
std::vector<std::string> daysEndingWith(const engine::LocalDate& last, int count);
// "24 Dec" for "2026-12-24"; the text itself when it is no day.
std::string shortDayLabel(const std::string& isoDay);

}  // namespace nimbrel
