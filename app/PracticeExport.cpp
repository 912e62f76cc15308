/*
 * Copies the practice record into a CSV file a page at a time, driven by the engine's frames.
 * Starting it checks the target, makes the temporary file and registers the frame listener; each
 * frame then reads the rows after the last one written and appends them. A read that fails leads
 * to a timed wait instead, and a page shorter than asked for ends the copy. Ending and failing
 * both drop the frame listener first, so no further page is written, and both tell the listener
 * through the same report.
 */
#include "app/PracticeExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "app/PracticeCsv.h"
#include "catalogue/Instrument.h"
#include "engine/files/UniqueFd.h"

namespace nimbrel {

namespace {

std::string errnoText() { return std::strerror(errno); }

// What stands at the target when it is no file the export may replace:
// nothing when a regular file or nothing is there. The name itself is
// looked at, so a link is seen as a link whatever it leads to.
std::optional<std::string> refusalAt(const std::filesystem::path& target) {
  // lstat does not follow a link, so a link to a regular file is refused too. A missing name is
  // the one failure that lets the export go on.
  struct stat info {};
  if (::lstat(target.c_str(), &info) != 0) {
    if (errno == ENOENT) return std::nullopt;
    return "cannot be looked at (" + errnoText() + ")";
  }
  if (S_ISREG(info.st_mode)) return std::nullopt;
  if (S_ISLNK(info.st_mode)) return "is a symbolic link";
  if (S_ISDIR(info.st_mode)) return "is a folder";
  if (S_ISFIFO(info.st_mode)) return "is a FIFO (a named pipe)";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "is a device";
  if (S_ISSOCK(info.st_mode)) return "is a socket";
  return "is no regular file";
}

// A write may take fewer bytes than it was given, so the rest is offered again until nothing is
// left. A write interrupted by a signal before it took a byte is repeated.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// So that the new name survives a power cut as well as the bytes.
void syncFolder(const std::filesystem::path& folder) {
  const engine::UniqueFd fd{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (fd.valid()) ::fsync(fd.get());
}

}  // namespace

// The lesson descriptions are copied, so the caller's map need not outlive the export.
PracticeExport::PracticeExport(engine::Scheduler& clock, const PracticeLog& record, std::filesystem::path target,
                               const LessonDescriptions& lessons, Listener listener, ExportPacing pacing)
    : clock_(clock),
      record_(record),
      target_(std::move(target)),
      lessons_(lessons.begin(), lessons.end()),
      listener_(std::move(listener)),
      pacing_(pacing) {
  for (const InstrumentFacts& facts : instrumentTable()) {
    if (facts.instrument == Instrument::Main) continue;
    // An instrument without a caption is exported under its code.
    instruments_.emplace(facts.code, facts.caption.empty() ? facts.code : facts.caption);
  }
  // A page of no rows could not be shorter than a limit of 0, so the export would never reach its
  // end.
  pacing_.rowsPerFrame = std::max(1, pacing_.rowsPerFrame);
}

// Members go in reverse order of declaration: the frame listener ends before the temporary file it
// writes to.
PracticeExport::~PracticeExport() = default;

void PracticeExport::start() {
  const std::string name = target_.filename().string();
  if (const auto refusal = refusalAt(target_)) {
    return fail(name + " in the documents folder " + *refusal + ", and the export replaces only a regular file");
  }
  // This comes before our own temporary file is made, because that one gets a name of the same
  // pattern.
  engine::removeLeftPartials(target_);
  temporary_ = std::make_unique<engine::TemporaryFile>(target_);
  if (!temporary_->valid()) return fail("no file can be made in the documents folder (" + errnoText() + ")");
  if (!writeAll(temporary_->fd(), kPracticeCsvHeader)) return fail("writing the file failed (" + errnoText() + ")");
  frames_ = engine::ScopedFrameListener(clock_, [this](const engine::FrameEvent& frame) { onFrame(frame); });
  report(ExportStage::Writing, "Exporting... 0 %");
}

void PracticeExport::onFrame(const engine::FrameEvent& frame) {
  // While the record is busy, frames pass without a read until the retry time has come.
  if (progress_.stage == ExportStage::Busy && frame.time < retryAt_) return;
  if (!writePage()) waitForRecord(frame.time);
}

// False when the record could not be read now.
bool PracticeExport::writePage() {
  // The last id is read once and serves only the percentage; rows added later are still exported.
  if (!lastId_ && !(lastId_ = record_.lastVisitId())) return false;
  const auto page = record_.visitsAfter(afterId_, pacing_.rowsPerFrame);
  if (!page) return false;
  // A read that worked ends the wait, so the next busy spell gets its full time again.
  busySince_.reset();
  text_.clear();
  for (const ExportedVisit& visit : *page) {
    const auto lesson = lessons_.find(visit.lesson);
    const auto instrument = instruments_.find(visit.instrument);
    appendCsvRow(
        text_, visit,
        {.lesson = lesson != lessons_.end() ? std::string_view(lesson->second) : std::string_view(),
         .instrument = instrument != instruments_.end() ? std::string_view(instrument->second) : std::string_view()});
  }
  if (!writeAll(temporary_->fd(), text_)) {
    fail("writing the file failed (" + errnoText() + ")");
    // True says that the record could be read, not that the export went well; false here would
    // start a wait after the failure.
    return true;
  }
  progress_.rows += static_cast<long long>(page->size());
  // The next page starts after the last row written. With 2000 rows a page and 5000 rows, the
  // pages hold 2000, 2000 and 1000, and the third ends the export; with exactly 4000 rows, an
  // empty third page does.
  if (!page->empty()) afterId_ = page->back().id;
  if (static_cast<int>(page->size()) < pacing_.rowsPerFrame) {
    finish();
    return true;
  }
  // Rows written since the last was read may take it past the end it knew.
  const int percent =
      *lastId_ > 0 ? static_cast<int>(std::min<long long>(99, afterId_ * 100 / std::max(*lastId_, afterId_))) : 99;
  if (percent != progress_.percent || progress_.stage != ExportStage::Writing) {
    progress_.percent = percent;
    report(ExportStage::Writing, "Exporting... " + std::to_string(percent) + " %");
  }
  return true;
}

// With the default pacing a busy record is tried again every 500 ms, and the first failed try
// 10000 ms or more after the spell began gives up. The message is reported once a spell, not at
// each retry.
void PracticeExport::waitForRecord(engine::Micros now) {
  if (!busySince_) busySince_ = now;
  if (now - *busySince_ >= engine::fromMillis(pacing_.busyGiveUpMs)) {
    return fail("the practice record stayed busy: another program keeps it locked. Try again later");
  }
  retryAt_ = now + engine::fromMillis(pacing_.busyRetryMs);
  if (progress_.stage != ExportStage::Busy) {
    report(ExportStage::Busy, "The practice record is busy: another program is using it. Trying again...");
  }
}

void PracticeExport::finish() {
  frames_.reset();
  // A file replaced keeps the permissions it had; a new one is private.
  struct stat old {};
  // The permissions are set before the rename, so the new file does not first appear at the target
  // with others.
  if (::lstat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(temporary_->fd(), old.st_mode & 07777);
  // The bytes must be on the device before the rename, or a power cut could leave the name on an
  // incomplete file.
  if (::fsync(temporary_->fd()) != 0 || !temporary_->closeForWriting()) {
    return fail("writing the file failed (" + errnoText() + ")");
  }
  // Something may have been put at the name while the rows were written;
  // the rename would not write through it, but it is not ours to replace.
  if (const auto refusal = refusalAt(target_)) {
    return fail(target_.filename().string() + " in the documents folder " + *refusal +
                ", and the export replaces only a regular file");
  }
  if (!temporary_->renameOnto(target_)) return fail("the file could not be put in place (" + errnoText() + ")");
  temporary_.reset();
  syncFolder(target_.parent_path());
  progress_.percent = 100;
  const std::string rows = std::to_string(progress_.rows) + (progress_.rows == 1 ? " row" : " rows");
  report(ExportStage::Done, "Exported " + rows + " to " + target_.string());
}

// Callers put the errno text into the reason before the call, since the clean-up here may change
// errno.
void PracticeExport::fail(const std::string& why) {
  frames_.reset();
  temporary_.reset();
  report(ExportStage::Failed, "The record was not exported: " + why);
}

// Stage and message are set before the listener runs, so it sees the same state as running() and
// progress().
void PracticeExport::report(ExportStage stage, std::string message) {
  progress_.stage = stage;
  progress_.message = std::move(message);
  if (listener_) listener_(progress_);
}

}  // namespace nimbrel
