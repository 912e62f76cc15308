#include "screens/LessonsList.h"

namespace nimbrel {

std::unique_ptr<LessonsList> newLessonList(const SqliteInterface& catalogue) {
  return std::make_unique<LessonsList>(catalogue);
}

LessonListSet LessonsList::MyLessonsByInstrument(const std::string& instrumentCode) const {
  const auto rows = catalogue_.getLessonsByInstrument(instrumentCode);  // a failure reads as no rows

  auto bass = std::make_shared<LessonListData>();
  auto guitar = std::make_shared<LessonListData>();
  auto ukulele = std::make_shared<LessonListData>();
  auto bariUke = std::make_shared<LessonListData>();
  if (rows) {
    for (const LessonRecord& row : *rows) {
      LessonListData* list = row.InstrumentType == "Bass4"     ? bass.get()
                             : row.InstrumentType == "Guitar"  ? guitar.get()
                             : row.InstrumentType == "Ukulele" ? ukulele.get()
                             : row.InstrumentType == "BariUke" ? bariUke.get()
                                                               : nullptr;
      if (!list) continue;
      // The rows come in descending order: putting each in front gives ascending lists.
      list->items.insert(list->items.begin(), LessonListItem{kLessonIcon, row.Description, row.Appid,
                                                             row.Appid + ".xml", row.LessonType, row.InstrumentType});
    }
  }

  LessonListSet set;
  if (instrumentCode == "0") {
    auto main = std::make_shared<LessonListData>();
    for (const auto& caption : kInstrumentEntries)
      main->items.push_back({kInstrumentIcon, caption, std::nullopt, "", "", ""});
    for (const auto& list : {bass, guitar, ukulele, bariUke}) list->parentList = main;
    set.MainListData = main;
    set.BassListData = bass;
    set.GuitarListData = guitar;
    set.UkuleleListData = ukulele;
    set.BariUkeListData = bariUke;
  } else if (instrumentCode == "Bass4") {
    set.MainListData = bass;
  } else if (instrumentCode == "Guitar") {
    set.MainListData = guitar;
  } else if (instrumentCode == "Ukulele") {
    set.MainListData = ukulele;
  } else if (instrumentCode == "BariUke") {
    set.MainListData = bariUke;
  }
  return set;
}

}  // namespace nimbrel
