#pragma once
// A wall-clock time in the user's time zone, to the second, as the practice
// record writes it: ISO 8601 without a zone, "2026-12-24T13:05:09".
#include <optional>
#include <string>
#include <string_view>

#include "engine/device/LocalDate.h"

namespace engine {

struct LocalDateTime {
  LocalDate date;
  int hour = 0;
  int minute = 0;
  int second = 0;

  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// "YYYY-MM-DDTHH:MM:SS".
std::string toIso(const LocalDateTime& time);
// That form exactly, of a real calendar day; nothing otherwise.
std::optional<LocalDateTime> localDateTimeFromIso(std::string_view text);
// `seconds` later (or earlier), across days, months and years; the wall
// clock counts on as if there were no daylight-saving change.
LocalDateTime addSeconds(const LocalDateTime& time, long long seconds);

}  // namespace engine
