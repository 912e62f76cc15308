#pragma once
// What every read of a practice record must give whatever the file held:
// values a person can practise, and a write and a read back that work.
#include <cmath>
#include <cstdlib>

#include "app/PracticeBounds.h"
#include "app/PracticeLog.h"

namespace fuzzsupport {

inline void checkReads(const nimbrel::PracticeLog& log) {
  namespace bounds = nimbrel::practice_bounds;
  for (const auto& lesson : log.lessons()) {
    if (!(lesson.seconds >= 0 && lesson.seconds <= bounds::kLessonSeconds)) std::abort();
    if (lesson.listens < 0 || lesson.cleanListens < 0 || lesson.cleanListens > lesson.listens) std::abort();
  }
  for (const auto& day : log.minutesPerDay("2026-01-01", "2026-12-31")) {
    if (!(day.minutes >= 0 && day.minutes <= bounds::kDayMinutes)) std::abort();
  }
  if (log.streak("2026-12-24") < 0) std::abort();
  for (const auto& weak : log.weakest(8)) {
    if (!(weak.wrongPerRun >= 0 && weak.wrongPerRun <= bounds::kCount) || weak.runs < 0) std::abort();
    if (!(weak.rightShare >= 0 && weak.rightShare <= 1) || weak.position < 1 || weak.position > bounds::kPosition)
      std::abort();
  }
  log.mostPractised(5);
}

// A visit and a position added, then read again.
inline void writeAndRead(nimbrel::PracticeLog& log) {
  const auto visit =
      log.beginVisit("1ecf1afa-7e10-43bd-a614-bb280d3ed1c7", nimbrel::Instrument::Guitar, "2026-12-24T10:00:00");
  if (!visit) std::abort();
  nimbrel::PositionVisit shown{
      .position = 2, .seconds = 61.5, .started = "2026-12-24T10:00:00", .plays = 1, .listens = {{12, 1, 9, 80}}};
  log.addPositions(*visit, std::vector{shown}, "2026-12-24T10:01:01");
  checkReads(log);
}

}  // namespace fuzzsupport
