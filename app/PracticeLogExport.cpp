#include <sstream>

#include "app/PracticeLog.h"
#include "app/PracticeLogSql.h"
#include "engine/files/FileIO.h"

namespace nimbrel {

using namespace practice_sql;

namespace {

std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string number(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

}  // namespace

bool PracticeLog::exportCsv(const std::filesystem::path& file) const {
  auto query = prepare(db_->connection.get(),
                       "SELECT p.Appid, p.InstrumentType, p.position, p.seconds, p.started, p.plays, p.listens, "
                       "COALESCE(SUM(l.notesRight), 0), COALESCE(SUM(l.notesWrong), 0) FROM practice p "
                       "LEFT JOIN listens l ON l.practice = p.id GROUP BY p.id ORDER BY p.id");
  if (!query) return false;
  std::string csv = "Appid,InstrumentType,position,seconds,started,plays,listens,right,wrong\n";
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(query.get())) == SQLITE_ROW) {
    csv += csvField(columnText(query.get(), 0)) + "," + csvField(columnText(query.get(), 1)) + "," +
           std::to_string(sqlite3_column_int(query.get(), 2)) + "," + number(sqlite3_column_double(query.get(), 3)) +
           "," + csvField(columnText(query.get(), 4)) + "," + std::to_string(sqlite3_column_int(query.get(), 5)) + "," +
           std::to_string(sqlite3_column_int(query.get(), 6)) + "," +
           std::to_string(sqlite3_column_int(query.get(), 7)) + "," +
           std::to_string(sqlite3_column_int(query.get(), 8)) + "\n";
  }
  return step == SQLITE_DONE && engine::writeFileAtomic(file, csv);
}

}  // namespace nimbrel
