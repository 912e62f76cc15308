/*
 * Fills a fresh session from the selected lesson's file and has its first position drawn, or
 * leaves it empty with a notice as the title. The stepping helpers work on its 1-based positions.
 */
#include "session/LessonLoader.h"

namespace nimbrel {

namespace {
constexpr double kLessonTitleLeft = 100;
}

void loadSelectedLesson(AppState& app, SessionState& session, LessonCanvas& canvas, const std::string& fileName,
                        const std::string& lessonType) {
  app.debug("--LessonID --" + fileName);
  // Reset before the read, so a failed load cannot leave the previous lesson's positions behind.
  session = SessionState{};
  std::optional<SessionFile> file;
  if (auto path = sessionFilePath(app.engine.files(), fileName, lessonType)) file = readSessionFile(*path);
  if (!file || file->positions.empty()) {
    app.debug(std::string("--LessonID -- ") + (file ? "has no position: " : "cannot be read: ") + fileName);
    canvas.setTitleText(kLessonNotLoadedTitle, kLessonTitleLeft);
    return;
  }
  session.positionCount = static_cast<int>(file->positions.size());
  canvas.setTitleText(file->title, kLessonTitleLeft);
  // Has to come before the next line, which moves the positions out of the file.
  session.backingTrackFile = backingTrackOf(file->positions);
  session.sessionPositions = std::move(file->positions);
  session.currentPosition = 1;
  canvas.drawPosition(1);
}

int nextPosition(int current, int count) {
  if (count <= 0) return 1;
  return current >= count ? 1 : current + 1;
}

// With 3 positions, 1 steps back to 3 and 3 to 2.
int previousPosition(int current, int count) {
  if (count <= 0) return 1;
  return current <= 1 ? count : current - 1;
}

}  // namespace nimbrel
