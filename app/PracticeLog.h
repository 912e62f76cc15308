#pragma once
// The practice record: what was practised, when, for how long and how well,
// kept in its own SQLite file (NimbrelPractice.db in the documents folder),
// apart from the catalogue, which is rebuilt whenever it is damaged or out
// of date.
//
// Tables:
//   visits(id INTEGER PRIMARY KEY, Appid TEXT, InstrumentType TEXT,
//          started TEXT, ended TEXT)            one practice visit of a lesson
//   practice(id INTEGER PRIMARY KEY, visit INTEGER, Appid TEXT,
//            InstrumentType TEXT, position INTEGER, seconds REAL,
//            started TEXT, plays INTEGER, listens INTEGER)
//                                               one row per position visit
//   listens(id INTEGER PRIMARY KEY, practice INTEGER, notesRight INTEGER,
//           notesWrong INTEGER, seconds REAL, evenness INTEGER)
//                                               each listen-mode result
//   lesson_totals(Appid, InstrumentType, seconds, lastPractised, listens,
//                 cleanListens)                 kept with every write, so
//                                               the lists read 1 row a lesson
// Times are ISO 8601 local time without a zone, "2026-12-24T13:05:09";
// InstrumentType is the instrument's code.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/PracticeRows.h"
#include "catalogue/Instrument.h"

namespace nimbrel {

inline constexpr const char* kPracticeLogFileName = "NimbrelPractice.db";

class PracticeLog {
 public:
  struct Opened {
    std::unique_ptr<PracticeLog> log;               // null when no record can be kept at all
    std::optional<std::filesystem::path> setAside;  // where a damaged file was moved
  };
  // Opens the record, making its tables when they are not there. A file
  // that is no SQLite database (damaged, cut short, zero bytes, a folder, a
  // link to nothing) or another program's database with none of the app's
  // tables is moved aside under a new name ("NimbrelPractice.db.damaged-1",
  // the first free number) and a new record started; it is never emptied.
  // A record that another program holds locked is used all the same: it is
  // checked, read and written once the lock goes. Tables and columns the app
  // does not know are kept; a link to a regular file is followed.
  static Opened open(const std::filesystem::path& file);

  ~PracticeLog();
  PracticeLog(const PracticeLog&) = delete;
  PracticeLog& operator=(const PracticeLog&) = delete;

  // A practice visit of the lesson begins; the key its rows are added under.
  std::optional<long long> beginVisit(const std::string& lesson, Instrument instrument, const std::string& started);
  // The positions shown since the last call and the visit's end time so far.
  // They are written at once when the record can be written, in one
  // transaction; otherwise they wait, in memory and in a file beside the
  // record, for a later write (flush, or the next launch). False when they
  // wait, and for a visit that was never begun (nothing is kept then).
  bool addPositions(long long visit, std::span<const PositionVisit> positions, const std::string& endedSoFar);
  // Writes what waits; true when nothing waits any more.
  bool flush();
  [[nodiscard]] bool waiting() const;
  // Called whenever a write leaves rows waiting, so that the owner can
  // flush again later.
  void setWhenWaiting(std::function<void()> hook);
  // Why the record cannot be written, once a write has failed for a reason
  // that waiting does not mend by itself (a read-only file, tables that do
  // not take the rows, a full disk); nothing while writes succeed or merely
  // wait for another program's lock.
  [[nodiscard]] std::optional<std::string> writeProblem() const;
  // Whether the last read found the record held by another program (it then
  // gave what it had read before, or nothing).
  [[nodiscard]] bool readRefused() const;

  // Every lesson practised, for the lessons lists.
  std::vector<LessonPractice> lessons() const;
  // Minutes a day per instrument from `firstDay` to `lastDay`, days with
  // none left out.
  std::vector<DayMinutes> minutesPerDay(const std::string& firstDay, const std::string& lastDay) const;
  // Days in a row with some practice, ending today or yesterday.
  int streak(const std::string& today) const;
  // The lessons with the most time, most first.
  std::vector<LessonPractice> mostPractised(int count) const;
  // The positions with listen-mode runs, weakest first.
  std::vector<WeakPosition> weakest(int count) const;
  // Reads give only rows whose values a person can practise
  // (app/PracticeBounds.h): others are damage and are left out.

  // For the export, read a page at a time (app/PracticeLogExport.cpp). They
  // never wait for another program's lock, which would hold up the frame:
  // nullopt when the record cannot be read now.
  // Up to `limit` position visits with ids above `afterId`, in id order;
  // empty past the last one.
  std::optional<std::vector<ExportedVisit>> visitsAfter(long long afterId, int limit) const;
  // The highest id of a position visit, 0 for none: how far the pages go.
  std::optional<long long> lastVisitId() const;

  // The open file and what waits to be written into it (app/PracticeLogSql.h).
  struct Db;

 private:
  explicit PracticeLog(std::unique_ptr<Db> db);
  bool readable() const;
  // Keeps what waits for a later write; false.
  bool wait();
  std::unique_ptr<Db> db_;
};

}  // namespace nimbrel
