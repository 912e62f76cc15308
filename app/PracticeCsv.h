#pragma once
// The text of the practice record's CSV export: fields quoted as CSV needs
// them, text that a spreadsheet would run as a formula made inert, and
// numbers written exactly.
#include <string>
#include <string_view>

#include "app/PracticeLog.h"

namespace nimbrel {

// The export's first row: the record's columns as they always were, then
// the names of the lesson and the instrument.
inline constexpr std::string_view kPracticeCsvHeader =
    "Appid,InstrumentType,position,seconds,started,plays,listens,right,wrong,lessonName,instrumentName\n";

// Text from the record or the catalogue as one field. A field that begins
// with = + - @, a tab or a carriage return, which a spreadsheet takes for
// the start of a formula, gets a ' before it; the field is then quoted when
// it holds a comma, a quote or a line break.
void appendCsvText(std::string& out, std::string_view text);

// Seconds to the millisecond in fixed notation ("86402.017", never an
// exponent); an empty field for a value that is no number.
void appendCsvSeconds(std::string& out, double seconds);

// What a row names besides the record's own fields.
struct VisitNames {
  std::string_view lesson;      // the catalogue's description; empty when it has no such lesson
  std::string_view instrument;  // the instrument's caption; empty for a code of no instrument
};

// One row of the export, its line end included.
void appendCsvRow(std::string& out, const ExportedVisit& visit, const VisitNames& names);

}  // namespace nimbrel
