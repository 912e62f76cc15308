#include "screens/LessonsList.h"

#include <algorithm>
#include <map>

namespace nimbrel {

std::unique_ptr<LessonsList> newLessonList(const SqliteInterface& catalogue) {
  return std::make_unique<LessonsList>(catalogue);
}

LessonListSet LessonsList::MyLessonsByInstrument(Instrument instrument) const {
  const auto rows = catalogue_.getLessonsByInstrument(instrument);  // a failure reads as no rows

  std::map<Instrument, LessonListPtr> lists;
  for (const Instrument listed : kAllViewInstruments) lists[listed] = std::make_shared<LessonListData>();
  if (rows) {
    for (const LessonRecord& row : *rows) {
      // Rows of an instrument without a list (Bass5, or text that is no instrument) are left out.
      const auto played = storedInstrumentFromCode(row.InstrumentType);
      const auto list = played ? lists.find(*played) : lists.end();
      if (list == lists.end()) continue;
      list->second->items.push_back(LessonListItem{
          kLessonIcon, row.Description, row.Appid, row.Appid + ".xml", row.LessonType, *played, {}, {}, {}});
    }
  }
  // The rows come in descending order: turned round, the lists are ascending.
  for (auto& entry : lists) std::reverse(entry.second->items.begin(), entry.second->items.end());

  LessonListSet set;
  if (instrument == Instrument::Main) {
    auto main = std::make_shared<LessonListData>();
    for (const Instrument listed : kAllViewInstruments) {
      main->items.push_back(
          {kInstrumentIcon, std::string(factsOf(listed).caption), std::nullopt, "", "", listed, {}, {}, {}});
      lists[listed]->parentList = main;
    }
    set.MainListData = main;
    set.BassListData = lists[Instrument::Bass4];
    set.GuitarListData = lists[Instrument::Guitar];
    set.UkuleleListData = lists[Instrument::Ukulele];
    set.BariUkeListData = lists[Instrument::BariUke];
  } else if (auto only = lists.find(instrument); only != lists.end()) {
    set.MainListData = only->second;
  }
  return set;
}

}  // namespace nimbrel
