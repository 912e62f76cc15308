#pragma once
// A month of practice ending on kToday: most days some guitar, some days
// bass and ukulele, a few days of none (the third day back among them, so
// the streak is two days), visits before the 30 days, and listen runs: the
// guitar's C Major always clean, its C Major Pentatonic and the bass's
// C Major with wrong notes.
#include <map>
#include <utility>

#include "tests/screens/PracticeScreens.h"

namespace nimbrel::testing {

inline std::vector<FixtureVisit> thirtyDays() {
  std::vector<FixtureVisit> visits;
  for (int k = 0; k < 30; ++k) {
    if (k == 2 || k % 7 == 6) continue;
    if (k % 3 != 1) {
      visits.push_back({kGuitarCMajor,
                        Instrument::Guitar,
                        k,
                        "09:30:00",
                        {positionOf(1, 60.0 * (k % 5 + 1)), positionOf(2, 30.0 * k)}});
    }
    if (k % 4 == 0) visits.push_back({kBassCMajor, Instrument::Bass4, k, "12:00:00", {positionOf(1, 90 + 10.0 * k)}});
    if (k % 5 == 3) visits.push_back({kUkuleleCMajor, Instrument::Ukulele, k, "20:15:00", {positionOf(4, 150)}});
  }
  visits.push_back({kGuitarCMajor, Instrument::Guitar, 30, "10:00:00", {positionOf(1, 600)}});
  visits.push_back({kGuitarCMajor, Instrument::Guitar, 45, "10:00:00", {positionOf(1, 900)}});
  // The listen runs.
  visits.push_back({kGuitarCMajor, Instrument::Guitar, 0, "10:00:00", {positionOf(1, 45, {{14, 0, 9.5, 90}})}});
  visits.push_back({kGuitarCMajorPentatonic,
                    Instrument::Guitar,
                    0,
                    "18:00:00",
                    {positionOf(3, 120, {{10, 6, 12, 70}, {10, 4, 11, 75}})}});
  visits.push_back({kBassCMajor, Instrument::Bass4, 1, "12:30:00", {positionOf(2, 80, {{15, 1, 10, 85}})}});
  return visits;
}

// The minutes of each day and instrument in the visits.
inline std::map<std::pair<std::string, Instrument>, double> minutesByDay(const std::vector<FixtureVisit>& visits) {
  std::map<std::pair<std::string, Instrument>, double> out;
  for (const auto& v : visits) {
    for (const auto& p : v.positions) out[{isoDay(addDays(kToday, -v.daysAgo)), v.instrument}] += p.seconds / 60;
  }
  return out;
}

}  // namespace nimbrel::testing
