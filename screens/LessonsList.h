#pragma once
// Turns the catalogue's lesson rows into the lists of the lessons window.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ThemeIcons.h"
#include "catalogue/Instrument.h"
#include "catalogue/SqliteInterface.h"

namespace nimbrel {

// A lesson entry, or (without AppIDCode) an instrument entry of the "All" view.
struct LessonListItem {
  int iconL = kLessonIcon;
  std::string caption;
  std::optional<std::string> AppIDCode;
  std::string AppIDFileName;
  std::string LessonType;
  Instrument InstrumentType = Instrument::Main;  // the lesson's, or the one an instrument entry leads to
  // From the practice record, when the list shows it: the mark's picture,
  // the minutes practised ("12 min") and the latest practice's start.
  std::string mark;
  std::string minutes;
  std::string lastPractised;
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

// The instruments of the "All" view's top-level entries, in this order; their
// positions name their sub-lists.
inline constexpr std::array<Instrument, 4> kAllViewInstruments{Instrument::Bass4, Instrument::Guitar,
                                                               Instrument::Ukulele, Instrument::BariUke};

class LessonsList {
 public:
  explicit LessonsList(const SqliteInterface& catalogue) : catalogue_(catalogue) {}
  // The lists for an instrument: its lessons, or for Main the four
  // instrument entries with their lesson lists below them.
  LessonListSet MyLessonsByInstrument(Instrument instrument) const;

 private:
  const SqliteInterface& catalogue_;
};

std::unique_ptr<LessonsList> newLessonList(const SqliteInterface& catalogue);

}  // namespace nimbrel
