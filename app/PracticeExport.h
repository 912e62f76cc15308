#pragma once
// The practice record exported as CSV (app/PracticeCsv.h) into a file of the
// documents folder, a page of rows a frame by the engine's clock, so that a
// large record never holds up the screen.
//
// The file is only ever a regular file of the export's own: anything else at
// its name (a symbolic link, a folder, a FIFO, a device) is refused before
// anything is written, and nothing is ever written through a link. The rows
// go to a temporary file beside it ("<file>.partial-XXXXXX", created
// exclusively, see engine/files/TemporaryFile.h), renamed into place once
// whole: an export stopped or killed on the way leaves the file as it was,
// and the next one removes a temporary file that a killed one left.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "app/PracticeLog.h"
#include "engine/files/TemporaryFile.h"
#include "engine/time/Scheduler.h"

namespace nimbrel {

enum class ExportStage { Writing, Busy, Done, Failed };

struct ExportProgress {
  ExportStage stage = ExportStage::Writing;
  long long rows = 0;   // rows written so far
  int percent = 0;      // of the record's rows, 100 once done
  std::string message;  // what the progress screen shows
};

// How the export spreads over frames and waits for a record another
// program holds locked, in the engine's time.
struct ExportPacing {
  int rowsPerFrame = 2000;
  double busyRetryMs = 500;
  double busyGiveUpMs = 10000;  // nothing is exported after this long busy
};

// The catalogue's lesson descriptions, by identifier.
using LessonDescriptions = std::map<std::string, std::string>;

class PracticeExport {
 public:
  using Listener = std::function<void(const ExportProgress&)>;

  // The record and the clock must outlive the export. `target` is the file
  // in the documents folder, which also holds the temporary file.
  PracticeExport(engine::Scheduler& clock, const PracticeLog& record, std::filesystem::path target,
                 const LessonDescriptions& lessons, Listener listener, ExportPacing pacing = {});
  // An export under way stops: its temporary file goes and the file at the
  // target stays as it was.
  ~PracticeExport();
  PracticeExport(const PracticeExport&) = delete;
  PracticeExport& operator=(const PracticeExport&) = delete;

  // Looks at the target and makes the temporary file, then writes from the
  // next frame on; a target refused fails at once. The listener hears of
  // every change of the message.
  void start();
  [[nodiscard]] bool running() const {
    return progress_.stage == ExportStage::Writing || progress_.stage == ExportStage::Busy;
  }
  [[nodiscard]] const ExportProgress& progress() const { return progress_; }

 private:
  void onFrame(const engine::FrameEvent& frame);
  bool writePage();
  void waitForRecord(engine::Micros now);
  void finish();
  void fail(const std::string& why);
  void report(ExportStage stage, std::string message);

  engine::Scheduler& clock_;
  const PracticeLog& record_;
  std::filesystem::path target_;
  std::unordered_map<std::string, std::string> lessons_;
  std::unordered_map<std::string, std::string> instruments_;  // captions by code
  Listener listener_;
  ExportPacing pacing_;
  ExportProgress progress_;
  std::unique_ptr<engine::TemporaryFile> temporary_;
  engine::ScopedFrameListener frames_;
  std::optional<long long> lastId_;  // the record's last row, once read
  long long afterId_ = 0;            // the last row written
  std::optional<engine::Micros> busySince_;
  engine::Micros retryAt_ = 0;
  std::string text_;  // the page being written, kept for its capacity
};

}  // namespace nimbrel
