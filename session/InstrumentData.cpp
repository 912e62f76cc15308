#include "session/InstrumentData.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace nimbrel {

namespace {
const std::map<std::string, std::vector<std::string>> kLetters{
    {"Guitar", {"e", "b", "g", "d", "a", "e"}}, {"Bass4", {"g", "d", "a", "e"}}, {"Bass5", {"b", "g", "d", "a", "e"}},
    {"Ukulele", {"a", "e", "c", "g"}},          {"BariUke", Letters4BariUke},
};

constexpr std::array<double, 25> kMaskOffsets{-500, -470, -430, -390, -352, -308, -263, -218, -178, -134, -90, -40, 0,
                                              45,   93,   135,  177,  220,  265,  308,  352,  400,  447,  480, 500};
constexpr double kMaskOffsetMinus25 = 510;
}  // namespace

const std::vector<std::string>& lettersOf(const std::string& instrument) {
  static const std::vector<std::string> none;
  auto it = kLetters.find(instrument);
  return it != kLetters.end() ? it->second : none;
}

const std::vector<double>& rowsOf(const std::string& instrument) {
  if (instrument == "Guitar") return kGuitarRows;
  if (instrument == "Bass5") return kBass5Rows;
  return kFourStringRows;
}

const std::vector<double>& columnsOf(const std::string& instrument, bool leftHanded) {
  if (leftHanded) return kLeftHandedColumns;
  return instrument == "Guitar" ? kRightHandedGuitarColumns : kRightHandedColumns;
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
  if (ec != std::errc() || ptr != end) return std::nullopt;
  if (value == -25) return kMaskOffsetMinus25;
  if (value < -24 || value > 24) return std::nullopt;
  return kMaskOffsets[static_cast<std::size_t>(value < 0 ? -value : value)];
}

}  // namespace nimbrel
