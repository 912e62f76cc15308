/*
 * Splits a lesson's title into description and instrument caption, looks the description up in the
 * catalogue, and fits text between two x positions in the title bar. Both fitting functions
 * measure the real text object after each change: they first shrink the font a step at a time,
 * then cut whole characters before an ellipsis, and end with empty text if nothing fits.
 */
#include "session/LessonName.h"

namespace nimbrel {

namespace {
constexpr const char* kSeparator = " \xC2\xB7 ";   // middle dot
constexpr const char* kEllipsis = "\xE2\x80\xA6";  // horizontal ellipsis

// Drops the last UTF-8 character.
void dropLastCharacter(std::string& text) {
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text.back());
    text.pop_back();
    // Continuation bytes look like 10xxxxxx, so popping goes on until a lead byte is gone: for C3
    // A9, A9 continues and C3 stops.
    if ((byte & 0xC0) != 0x80) return;
  }
}

bool fits(const engine::Text& name, double room) { return name.contentSize().width <= room; }
}  // namespace

LessonNameParts lessonNameOf(const std::string& description, Instrument instrument) {
  const InstrumentFacts& facts = factsOf(instrument);
  const std::string caption(facts.caption.empty() ? facts.code : facts.caption);
  // A description that already starts with the caption gets no instrument part, so the title
  // doesn't show it twice.
  if (description.rfind(caption, 0) == 0) return {description, ""};
  return {description, caption};
}

std::optional<std::string> catalogueDescription(const SqliteInterface& catalogue, const std::string& id) {
  const auto lessons = catalogue.getLessonsByInstrument(Instrument::Main);
  if (!lessons) return std::nullopt;
  for (const auto& lesson : *lessons) {
    if (lesson.Appid == id) return lesson.Description;
  }
  return std::nullopt;
}

void fitLessonName(engine::Text& name, const LessonNameParts& parts, double left, double right) {
  const double room = right - left;
  const std::string tail = parts.instrument.empty() ? "" : kSeparator + parts.instrument;
  name.x = left;
  name.setText(parts.description.empty() ? "" : parts.description + tail);
  for (double size = kLessonNameSize; size >= kLessonNameSmallest; size -= 1) {
    name.setFontSize(size);
    if (fits(name, room)) return;
  }
  // Only the description is shortened, at the last font size tried; the instrument tail stays
  // whole.
  std::string cut = parts.description;
  while (!cut.empty()) {
    dropLastCharacter(cut);
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    name.setText(cut + kEllipsis + tail);
    if (fits(name, room)) return;
  }
  name.setText("");
}

void fitTitleLine(engine::Text& line, const std::string& text, double left, double right) {
  const double room = right - left;
  line.x = left;
  line.setText(text);
  // Clears any wrap width left by an earlier call, so the width is measured on one line.
  line.setBlock(0, 0);
  for (double size = kLessonNameSize; size >= kLessonNameSmallest; size -= 1) {
    line.setFontSize(size);
    if (fits(line, room)) return;
  }
  // Two lines keep the whole of a longer message (a warning beside the
  // listening meter) readable.
  line.setBlock(room, 0);
  for (double size = kTitleLineTwoLinesSize; size >= kLessonNameSmallest; size -= 1) {
    line.setFontSize(size);
    if (line.lines().size() <= 2) return;
  }
  line.setBlock(0, 0);
  std::string cut = text;
  while (!cut.empty()) {
    dropLastCharacter(cut);
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    line.setText(cut + kEllipsis);
    if (fits(line, room)) return;
  }
  line.setText("");
}

}  // namespace nimbrel
