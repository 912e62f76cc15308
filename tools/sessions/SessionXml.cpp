/*
 * Builds a lesson's XML in one string: a session element, its positions, and within a position one
 * string element per row. Attribute values pass through appendAttribute, which escapes them, while
 * attribute names are copied as they are. The text is only returned; writing it to disk is left to
 * the caller.
 */
#include "tools/sessions/SessionXml.h"

#include <array>

#include "tools/sessions/PositionPlan.h"

namespace nimbrel::sessions {

namespace {

void appendAttribute(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  out += escapedAttribute(value);
  out += '"';
}

// Cells are placed by fret minus necklocation, so with necklocation 5 a cell on fret 5 fills col1
// and g1. A cell outside the window is left out, and if two cells share a row and fret the later
// one wins.
void appendRow(std::string& out, const Position& position, int row) {
  std::array<const MarkedCell*, kFretColumns> columns{};
  for (const MarkedCell& cell : position.cells) {
    const int column = cell.fret - position.necklocation;
    if (cell.row == row && column >= 0 && column < kFretColumns) columns[static_cast<std::size_t>(column)] = &cell;
  }
  out += "    <string";
  for (int k = 0; k < kFretColumns; ++k) {
    const MarkedCell* cell = columns[static_cast<std::size_t>(k)];
    // A column without a cell still gets its attributes, with empty values, so the set of
    // attributes is the same for all rows.
    appendAttribute(out, "col" + std::to_string(k + 1), cell ? cell->code : "");
  }
  for (int k = 0; k < kFretColumns; ++k) {
    const MarkedCell* cell = columns[static_cast<std::size_t>(k)];
    appendAttribute(out, "g" + std::to_string(k + 1), cell ? cell->label : "");
  }
  out += "/>\n";
}

}  // namespace

// Works in a single pass, so the ampersands it inserts are not escaped again. Input that is
// already escaped would be escaped a second time, so pass raw text.
std::string escapedAttribute(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      // Attribute-value normalisation would turn these into spaces.
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string sessionXml(const Lesson& lesson) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<session";
  appendAttribute(out, "title", lesson.title);
  appendAttribute(out, "AppID", lesson.appId);
  out += ">\n";
  for (const Position& position : lesson.positions) {
    out += "  <position";
    appendAttribute(out, "necklocation", std::to_string(position.necklocation));
    appendAttribute(out, "title", position.title);
    appendAttribute(out, "musicfile", position.musicfile);
    out += ">\n";
    // Rows run to the lesson's rowCount even where a position has no cells in them, so positions
    // of one lesson have equally many rows.
    for (int row = 0; row < lesson.rowCount; ++row) appendRow(out, position, row);
    out += "  </position>\n";
  }
  out += "</session>\n";
  return out;
}

}  // namespace nimbrel::sessions
