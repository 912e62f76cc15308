#pragma once
// Turns the catalogue's lesson rows into the lists of the lessons window.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ThemeIcons.h"
#include "catalogue/SqliteInterface.h"

namespace nimbrel {

// A lesson entry, or (without AppIDCode) an instrument entry of the "All" view.
struct LessonListItem {
  int iconL = kLessonIcon;
  std::string caption;
  std::optional<std::string> AppIDCode;
  std::string AppIDFileName;
  std::string LessonType;
  std::string InstrumentType;
};

struct LessonListData {
  std::vector<LessonListItem> items;  // position 1 is items[0]
  std::shared_ptr<LessonListData> parentList;
};
using LessonListPtr = std::shared_ptr<LessonListData>;

struct LessonListSet {
  LessonListPtr MainListData;
  LessonListPtr BassListData;
  LessonListPtr GuitarListData;
  LessonListPtr UkuleleListData;
  LessonListPtr BariUkeListData;
};

// The top-level entries of the "All" view, in this order; their positions
// name their sub-lists.
inline const std::vector<std::string> kInstrumentEntries{"Bass", "Guitar", "Ukulele", "Baritone Ukulele"};

class LessonsList {
 public:
  explicit LessonsList(const SqliteInterface& catalogue) : catalogue_(catalogue) {}
  // The lists for an instrument code: its lessons, or for "0" the four
  // instrument entries with their lesson lists below them.
  LessonListSet MyLessonsByInstrument(const std::string& instrumentCode) const;

 private:
  const SqliteInterface& catalogue_;
};

std::unique_ptr<LessonsList> newLessonList(const SqliteInterface& catalogue);

}  // namespace nimbrel
