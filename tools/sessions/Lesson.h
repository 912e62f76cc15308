#pragma once
// A lesson's session: its positions with every cell named, ready to be written.
#include <string>
#include <vector>

#include "catalogue/SeedList.h"
#include "tools/common/Result.h"
#include "tools/sessions/Marking.h"

namespace nimbrel::sessions {

struct Position {
  int necklocation;  // the fret of the first column
  std::string title;
  std::string musicfile;
  std::vector<MarkedCell> cells;
};

struct Lesson {
  std::string title;
  std::string appId;
  int rowCount;
  std::vector<Position> positions;
};

Result<Lesson> lessonFor(const SeedEntry& entry);

}  // namespace nimbrel::sessions
