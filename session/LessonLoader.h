#pragma once
#include <string>
#include <vector>

#include "app/AppState.h"
#include "session/SessionFile.h"

namespace nimbrel {

inline constexpr const char* kLessonNotLoadedTitle = "This lesson could not be loaded";

// What the practice scene keeps of the loaded lesson; fresh for every visit.
struct SessionState {
  std::vector<SessionPosition> sessionPositions;  // position i is sessionPositions[i - 1]
  int positionCount = 0;
  int currentPosition = 1;
  std::string backingTrackFile;
};

// The parts of the practice screen that loading a lesson touches.
class LessonCanvas {
 public:
  virtual ~LessonCanvas() = default;
  // The top bar's title text, left-aligned at `left`.
  virtual void setTitleText(const std::string& text, double left) = 0;
  virtual void drawPosition(int position) = 0;
};

// Reads the lesson's session file, keeps its positions, picks the backing
// track and has position 1 drawn. A file that is missing, broken or without
// positions leaves an empty session (no position to step to) and says so in
// the title line.
void loadSelectedLesson(AppState& app, SessionState& session, LessonCanvas& canvas, const std::string& fileName,
                        const std::string& lessonType);

// Stepping with wrap-around; with no positions it stays at 1.
int nextPosition(int current, int count);
int previousPosition(int current, int count);

}  // namespace nimbrel
