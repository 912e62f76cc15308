/*
 * Builds the text of the export by appending to a string the caller owns, so one buffer can take a
 * whole page of rows. A row is put together field by field in the column order of
 * kPracticeCsvHeader; a change to one needs the same change to the other.
 */
#include "app/PracticeCsv.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace nimbrel {

namespace {

void appendInteger(std::string& out, long long value) {
  // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run out
  // of room.
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, written.ptr);
}

bool readAsFormula(std::string_view text) {
  return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

}  // namespace

void appendCsvText(std::string& out, std::string_view text) {
  const std::string_view prefix = readAsFormula(text) ? "'" : "";
  // The field =A1,B1 becomes "'=A1,B1": the prefix goes inside the quotes, as part of the text.
  if (text.find_first_of(",\"\n\r") == std::string_view::npos) {
    out.append(prefix).append(text);
    return;
  }
  out.append("\"").append(prefix);
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void appendCsvSeconds(std::string& out, double seconds) {
  // The field stays empty, but the commas around it still stand, so later columns keep their
  // places.
  if (!std::isfinite(seconds)) return;
  // The largest double has 309 digits before the point.
  char text[400];
  const int length = std::snprintf(text, sizeof text, "%.3f", seconds);
  if (length > 0 && static_cast<std::size_t>(length) < sizeof text) out.append(text, static_cast<std::size_t>(length));
}

void appendCsvRow(std::string& out, const ExportedVisit& visit, const VisitNames& names) {
  appendCsvText(out, visit.lesson);
  out += ',';
  appendCsvText(out, visit.instrument);
  out += ',';
  appendInteger(out, visit.position);
  out += ',';
  appendCsvSeconds(out, visit.seconds);
  out += ',';
  appendCsvText(out, visit.started);
  for (const long long count : {visit.plays, visit.listens, visit.right, visit.wrong}) {
    out += ',';
    appendInteger(out, count);
  }
  out += ',';
  appendCsvText(out, names.lesson);
  out += ',';
  appendCsvText(out, names.instrument);
  out += '\n';
}

}  // namespace nimbrel
