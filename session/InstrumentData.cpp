/*
 * Turns an instrument's facts and the player's hand and string settings into coordinates for the
 * fretboard, and a neck location into the offset of the overview's mask. The functions keep no
 * state and return fresh lists.
 */
#include "session/InstrumentData.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace nimbrel {

namespace {
constexpr std::array<double, 25> kMaskOffsets{-500, -470, -430, -390, -352, -308, -263, -218, -178, -134, -90, -40, 0,
                                              45,   93,   135,  177,  220,  265,  308,  352,  400,  447,  480, 500};
constexpr double kMaskOffsetMinus25 = 510;
}  // namespace

std::vector<std::string> lettersOf(Instrument instrument) {
  std::vector<std::string> letters;
  for (const OpenString& open : factsOf(instrument).strings) letters.emplace_back(open.letter);
  return letters;
}

std::vector<double> rowsOf(Instrument instrument) {
  const auto rows = factsOf(instrument).rows;
  return {rows.begin(), rows.end()};
}

std::vector<double> columnsOf(Instrument instrument, bool leftHanded) {
  // One column list serves every instrument for the left hand; the instrument's own columns count
  // only for the right.
  if (leftHanded) return kLeftHandedColumns;
  const auto columns = factsOf(instrument).columns;
  return {columns.begin(), columns.end()};
}

std::vector<double> orderedRows(const std::vector<double>& rows, bool leftHanded, bool flipStrings) {
  std::vector<double> ordered = rows;
  if (leftHanded != flipStrings) std::reverse(ordered.begin(), ordered.end());
  return ordered;
}

std::optional<double> neckMaskOffset(const std::string& necklocation) {
  if (necklocation.empty()) return kMaskOffsets[0];
  int value = 0;
  const char* end = necklocation.data() + necklocation.size();
  auto [ptr, ec] = std::from_chars(necklocation.data(), end, value);
  // Trailing characters are refused as well: "5x" gives nothing, not 5.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  if (value == -25) return kMaskOffsetMinus25;
  // Keeps the index below within the 25 entries: "-12" reads entry 12, which is 0, while "-30"
  // gives nothing.
  if (value < -24 || value > 24) return std::nullopt;
  return kMaskOffsets[static_cast<std::size_t>(value < 0 ? -value : value)];
}

}  // namespace nimbrel
