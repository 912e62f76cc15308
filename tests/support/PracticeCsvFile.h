#pragma once
// The practice record's CSV export run to its end on a clock of its own, as
// the progress screen runs it frame by frame, and the file read back.
#include <filesystem>
#include <string>
#include <vector>

#include "app/PracticeExport.h"
#include "engine/time/Scheduler.h"

namespace testsupport {

// The export's last progress: Done, or why it failed.
inline nimbrel::ExportProgress exportToEnd(const nimbrel::PracticeLog& log, const std::filesystem::path& file,
                                           const nimbrel::LessonDescriptions& lessons = {}) {
  engine::Scheduler clock;
  nimbrel::PracticeExport job(clock, log, file, lessons, {});
  job.start();
  // An hour of frames at most: a busy record gives up well before.
  for (int frame = 0; job.running() && frame < 60 * 3600; ++frame) clock.advanceBy(1000.0 / engine::kFramesPerSecond);
  return job.progress();
}

// The records of a CSV text, each a list of its fields with the quoting undone.
inline std::vector<std::vector<std::string>> csvRecords(const std::string& text) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  bool any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
      continue;
    }
    any = true;
    if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.push_back(std::move(field));
      field.clear();
    } else if (c == '\n') {
      fields.push_back(std::move(field));
      field.clear();
      records.push_back(std::move(fields));
      fields.clear();
      any = false;
    } else {
      field += c;
    }
  }
  if (any) {
    fields.push_back(std::move(field));
    records.push_back(std::move(fields));
  }
  return records;
}

}  // namespace testsupport
