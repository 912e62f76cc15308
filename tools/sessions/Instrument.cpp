#include "tools/sessions/Instrument.h"

#include <algorithm>
#include <numeric>

namespace nimbrel::sessions {

namespace {

InstrumentString plain(int pitch) { return {pitch, pitch}; }

}  // namespace

std::optional<Instrument> instrumentNamed(std::string_view name) {
  // e4 = 64, b3 = 59, g3 = 55, d3 = 50, a2 = 45, e2 = 40
  if (name == "Guitar") return Instrument{name, {plain(64), plain(59), plain(55), plain(50), plain(45), plain(40)}};
  // g2 = 43, d2 = 38, a1 = 33, e1 = 28
  if (name == "Bass4") return Instrument{name, {plain(43), plain(38), plain(33), plain(28)}};
  // a4 = 69, e4 = 64, c4 = 60, g4 = 67 (re-entrant, fingered like g3 = 55)
  if (name == "Ukulele") return Instrument{name, {plain(69), plain(64), plain(60), InstrumentString{67, 55}}};
  // e4, b3, g3, d3
  if (name == "BariUke") return Instrument{name, {plain(64), plain(59), plain(55), plain(50)}};
  return std::nullopt;
}

std::vector<int> rowsFromLowest(const Instrument& instrument) {
  std::vector<int> rows(instrument.rows.size());
  std::iota(rows.begin(), rows.end(), 0);
  std::sort(rows.begin(), rows.end(), [&](int a, int b) {
    return instrument.rows[static_cast<std::size_t>(a)].fingeringPitch <
           instrument.rows[static_cast<std::size_t>(b)].fingeringPitch;
  });
  return rows;
}

}  // namespace nimbrel::sessions
