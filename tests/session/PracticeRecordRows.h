#pragma once
// The practice record as the app left it in a documents folder, read back
// through its CSV export: one row per position visit, in the order written.
#include <filesystem>
#include <string>
#include <vector>

#include "app/PracticeLog.h"
#include "engine/files/FileIO.h"
#include "support/PracticeCsvFile.h"

namespace testsupport {

struct PracticeRow {
  std::string lesson, instrument;
  int position = 0;
  double seconds = 0;
  std::string started;
  int plays = 0, listens = 0, right = 0, wrong = 0;
  std::string lessonName, instrumentName;
};

struct PracticeRecordRead {
  bool opened = false;    // a record, not a file set aside
  bool setAside = false;  // open moved the file away
  std::vector<PracticeRow> rows;
};

// Opens the record the way start-up does and exports it beside it.
inline PracticeRecordRead readPracticeRecord(const std::filesystem::path& documents) {
  PracticeRecordRead read;
  auto opened = nimbrel::PracticeLog::open(documents / nimbrel::kPracticeLogFileName);
  read.setAside = opened.setAside.has_value();
  if (!opened.log) return read;
  const auto csv = documents.parent_path() / "practice-export.csv";
  if (exportToEnd(*opened.log, csv).stage != nimbrel::ExportStage::Done) return read;
  const auto text = engine::readWholeFile(csv);
  if (!text) return read;
  read.opened = true;
  auto records = csvRecords(*text);
  if (!records.empty()) records.erase(records.begin());  // the header
  for (const auto& c : records) {
    if (c.size() != 11) continue;
    read.rows.push_back({c[0], c[1], std::stoi(c[2]), std::stod(c[3]), c[4], std::stoi(c[5]), std::stoi(c[6]),
                         std::stoi(c[7]), std::stoi(c[8]), c[9], c[10]});
  }
  return read;
}

// Seconds and plays summed over every row of one position (a suspend ends a
// row and the position goes on in a new one).
inline double secondsOn(const std::vector<PracticeRow>& rows, int position) {
  double seconds = 0;
  for (const auto& row : rows) seconds += row.position == position ? row.seconds : 0;
  return seconds;
}

}  // namespace testsupport
