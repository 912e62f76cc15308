/*
 * Adds up the seconds and listens of a practice log's lessons and returns them with the lesson
 * count as JSON.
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
  return {{"lessons", lessons.size()}, {"seconds", seconds}, {"listens", listens}};
}

}  // namespace nimbrel
