/*
 * Draws the inlay dots, the nut and the fret numbers of one position into a group. drawFretMarks()
 * empties the group and runs the three drawing steps; firstFretOf() reads the text that says where
 * the position starts. The marks are placed from the column and row coordinates they are given, so
 * they follow a change of hand or string order.
 */
#include "session/FretMarks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace nimbrel {

namespace {

constexpr int kHighestFret = 24;
// The fret wires of the strings image, from its centre; the image is moved
// for the left hand, never mirrored.
constexpr std::array<double, 7> kWireOffsets{-460, -322, -182, -48, 78, 207, 338};
// Equal to the note size in Fretboard.cpp: the dots are sized to fit between notes this large, so
// the two must change together.
constexpr double kNoteSize = 51;
constexpr double kNutWidth = 12;
constexpr double kNutOverhang = 10;
constexpr double kLargestDot = 18;
constexpr double kDotMargin = 2;
constexpr engine::Color kNutColour{236, 226, 200, 255};
constexpr engine::Color kInlayColour{214, 206, 186, 255};
constexpr engine::Color kNumberColour{70, 70, 70, 255};

// The wire between two neighbouring columns, if the image has one there.
std::optional<double> wireBetween(double stringsX, double a, double b) {
  // Sorted first, so the columns may run in either direction.
  const double low = std::min(a, b);
  const double high = std::max(a, b);
  for (const double offset : kWireOffsets) {
    const double x = stringsX + offset;
    if (x > low && x < high) return x;
  }
  return std::nullopt;
}

// The gaps between neighbouring strings that carry a fret's dots: the middle
// one for a single dot, two apart from it for the octave's pair.
std::vector<std::size_t> dotGaps(std::size_t strings, int dots) {
  if (strings < 2) return {};
  const std::size_t gaps = strings - 1;
  // Six strings have 5 gaps: a single dot goes into gap 2, a pair into gaps 1 and 3. With 3 gaps
  // the pair takes 0 and 2.
  if (dots < 2 || gaps < 3) return {gaps / 2};
  if (gaps >= 5) return {1, gaps - 2};
  return {0, gaps - 1};
}

void drawInlays(const engine::DisplayFactory& display, engine::Group& group, Instrument instrument,
                const FretMarksPlace& place) {
  const auto& x = place.record.x;
  const auto& y = place.record.y;
  for (const Inlay& inlay : factsOf(instrument).inlays) {
    // With a first fret of 10, the inlay of fret 12 falls in column 2.
    const int column = inlay.fret - place.firstFret;
    if (column < 0 || column >= static_cast<int>(x.size())) continue;
    const auto gaps = dotGaps(y.size(), inlay.dots);
    // The dots of one fret are as large as the narrowest gap allows.
    double size = kLargestDot;
    for (const std::size_t gap : gaps) {
      // A gap of 65 leaves 65 - 51 - 4 = 10; at 55 or less nothing is left and the fret gets no
      // dots.
      size = std::min(size, std::abs(y[gap + 1] - y[gap]) - kNoteSize - 2 * kDotMargin);
    }
    if (size <= 0) continue;
    for (const std::size_t gap : gaps) {
      auto dot = display.newRect(&group, size, size);
      dot->setName("inlay");
      dot->cornerRadius = size / 2;
      dot->fill = kInlayColour;
      dot->x = x[static_cast<std::size_t>(column)];
      dot->y = (y[gap] + y[gap + 1]) / 2;
    }
  }
}

void drawNut(const engine::DisplayFactory& display, engine::Group& group, const FretMarksPlace& place) {
  const auto& x = place.record.x;
  const auto& y = place.record.y;
  // Only a position that starts at fret 0 shows the nut, between the open column and the first
  // fret.
  if (place.firstFret != 0 || x.size() < 2 || y.empty()) return;
  const auto wire = wireBetween(place.stringsX, x[0], x[1]);
  if (!wire) return;
  const auto [top, bottom] = std::minmax_element(y.begin(), y.end());
  auto nut = display.newRect(&group, kNutWidth, *bottom - *top + 2 * kNutOverhang);
  nut->setName("nut");
  nut->fill = kNutColour;
  nut->x = *wire;
  nut->y = (*top + *bottom) / 2;
}

void drawNumbers(const engine::DisplayFactory& display, engine::Group& group, const FretMarksPlace& place) {
  const auto& x = place.record.x;
  for (std::size_t k = 0; k < x.size(); ++k) {
    auto number = display.newText(&group, std::to_string(place.firstFret + static_cast<int>(k)),
                                  engine::fonts::SystemBold, kFretNumberSize);
    number->setName("fretNumber");
    number->color = kNumberColour;
    number->x = x[k];
    number->y = kFretNumberY;
  }
}

}  // namespace

std::optional<int> firstFretOf(const std::string& necklocation) {
  if (necklocation.empty()) return 0;
  int value = 0;
  const char* end = necklocation.data() + necklocation.size();
  auto [ptr, ec] = std::from_chars(necklocation.data(), end, value);
  // The whole text must be the number: "12a" stops short of the end, and a leading space or plus
  // sign is an error.
  if (ec != std::errc() || ptr != end || value < 0 || value > kHighestFret) return std::nullopt;
  return value;
}

void drawFretMarks(const engine::DisplayFactory& display, engine::Group& group, Instrument instrument,
                   const FretMarksPlace& place) {
  group.clear();
  drawInlays(display, group, instrument, place);
  drawNut(display, group, place);
  drawNumbers(display, group, place);
}

}  // namespace nimbrel
