/*
 * Sums the log's seconds and listens over its lessons into one JSON object, beside its waiting,
 * refused-read and write-problem state; a null log or an absent problem becomes JSON null.
 */
#include "session/PracticeRecordDump.h"

namespace nimbrel {

nlohmann::json practiceRecordToJson(const PracticeLog* log) {
  if (!log) return nullptr;
  double seconds = 0;
  int listens = 0;
  const auto lessons = log->lessons();
  for (const auto& lesson : lessons) {
    seconds += lesson.seconds;
    listens += lesson.listens;
  }
  const auto problem = log->writeProblem();
  return {{"lessons", lessons.size()},
          {"seconds", seconds},
          {"listens", listens},
          {"waiting", log->waiting()},
          {"readRefused", log->readRefused()},
          {"writeProblem", problem ? nlohmann::json(*problem) : nlohmann::json()}};
}

}  // namespace nimbrel
