/*
 * Gives access to an instrument's strings in row order, and sorts row indices rather than the
 * strings themselves, so that a climbing fingering can still name the row each string belongs to.
 */
#include "tools/sessions/Instrument.h"

#include <algorithm>
#include <numeric>

namespace nimbrel::sessions {

std::span<const OpenString> stringsOf(Instrument instrument) { return factsOf(instrument).strings; }

std::vector<int> rowsFromLowest(Instrument instrument) {
  const auto strings = stringsOf(instrument);
  std::vector<int> rows(strings.size());
  std::iota(rows.begin(), rows.end(), 0);
  std::sort(rows.begin(), rows.end(), [&](int a, int b) {
    return strings[static_cast<std::size_t>(a)].fingeringPitch < strings[static_cast<std::size_t>(b)].fingeringPitch;
  });
  return rows;
}

}  // namespace nimbrel::sessions
