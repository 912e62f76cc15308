/*
 * Turns practice records into what a lessons list shows: a picture, a minutes text and the time of
 * the last practice for a lesson entry. The records are first indexed by lesson and instrument;
 * markLessons then looks entries up by that pair and fills in their fields. The recent-first order
 * compares the last-practice field, so a list has to be marked before it is sorted.
 */
#include "screens/LessonPracticeMarks.h"

#include <algorithm>
#include <cmath>

namespace nimbrel {

PracticeMark practiceMarkOf(const LessonPractice& practice) {
  if (practice.listens > 0 && practice.cleanListens == practice.listens) return PracticeMark::Clean;
  return practice.seconds > 0 || practice.listens > 0 ? PracticeMark::Practised : PracticeMark::Never;
}

std::string practiceMarkImage(PracticeMark mark) {
  switch (mark) {
    case PracticeMark::Never: return "marknever.png";
    case PracticeMark::Practised: return "markpractised.png";
    case PracticeMark::Clean: return "markclean.png";
  }
  return {};
}

std::string practisedMinutesText(double seconds) {
  // More than a lifetime of practice is damage, not practice.
  constexpr double kMostSeconds = 100.0 * 366 * 86400;
  // Both tests are negated comparisons so that NaN, which fails every comparison, also gives the
  // empty text.
  if (!(seconds > 0) || !(seconds <= kMostSeconds)) return {};
  if (seconds < 60) return "<1 min";
  // Part minutes are dropped: 119 seconds give "1 min".
  return std::to_string(static_cast<long long>(std::floor(seconds / 60))) + " min";
}

PracticeIndex indexPractice(const std::vector<LessonPractice>& lessons) {
  PracticeIndex index;
  // A later record of the same lesson and instrument replaces an earlier one.
  for (const auto& lesson : lessons) index[{lesson.lesson, lesson.instrument}] = lesson;
  return index;
}

void markLessons(LessonListData& list, const PracticeIndex& practice, const std::string& imgDir) {
  for (auto& item : list.items) {
    if (!item.AppIDCode) continue;
    const auto found = practice.find({*item.AppIDCode, item.InstrumentType});
    const LessonPractice none;
    const LessonPractice& record = found != practice.end() ? found->second : none;
    item.mark = imgDir + practiceMarkImage(practiceMarkOf(record));
    item.minutes = practisedMinutesText(record.seconds);
    item.lastPractised = record.lastPractised;
  }
}

std::vector<LessonListItem> recentlyPractisedFirst(std::vector<LessonListItem> items) {
  // ISO 8601 times of one form sort as text; a lesson never practised has none.
  std::stable_sort(items.begin(), items.end(),
                   [](const LessonListItem& a, const LessonListItem& b) { return a.lastPractised > b.lastPractised; });
  return items;
}

}  // namespace nimbrel
