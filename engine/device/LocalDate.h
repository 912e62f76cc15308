#pragma once

namespace engine {

// A calendar day in the user's time zone; month and day count from 1.
struct LocalDate {
  int year = 1970;
  int month = 1;
  int day = 1;

  friend bool operator==(const LocalDate&, const LocalDate&) = default;
};

}  // namespace engine
