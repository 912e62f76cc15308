/*
 * Shortens a line to a width by listing where characters start and halving over those places for
 * the longest prefix that fits with its dots.
 */
#include "engine/widgets/TextFit.h"

#include <vector>

namespace engine {

namespace {
// In UTF-8 the bytes after a character's first have the form 10xxxxxx, such as A9 in C3 A9.
bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::string fitText(const TextMetrics& metrics, const std::string& font, double size, const std::string& text,
                    double width) {
  auto fits = [&](const std::string& s) { return metrics.measureLine(font, size, s).width <= width; };
  if (fits(text)) return text;
  static const std::string ellipsis = "...";
  // Cuts fall between characters; the longest that fits is found by halving.
  std::vector<std::size_t> cuts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!continuationByte(text[i])) cuts.push_back(i);
  }
  std::size_t low = 0;  // cuts[0] == 0: nothing but the dots
  std::size_t high = cuts.size() - 1;
  while (low < high) {
    // Rounded up so that the range shrinks: low 2 and high 3 try 3, where rounding down would try
    // 2 forever.
    const std::size_t mid = (low + high + 1) / 2;
    if (fits(text.substr(0, cuts[mid]) + ellipsis)) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  std::string cut = text.substr(0, cuts[low]);
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  return cut + ellipsis;
}

}  // namespace engine
