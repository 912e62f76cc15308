#pragma once
// What the lessons lists show of the practice record: a mark of each
// lesson's state and its minutes, and the order of "recently practised".
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/PracticeLog.h"
#include "screens/LessonsList.h"

namespace nimbrel {

enum class PracticeMark { Never, Practised, Clean };

// Clean: at least one listen-mode run finished, and none of them with a wrong note.
PracticeMark practiceMarkOf(const LessonPractice& practice);
// The mark's picture in the images folder.
std::string practiceMarkImage(PracticeMark mark);
// "12 min"; under a minute "<1 min"; nothing for no time at all.
std::string practisedMinutesText(double seconds);

// The record of every lesson practised, by lesson and instrument.
using PracticeIndex = std::map<std::pair<std::string, Instrument>, LessonPractice>;
PracticeIndex indexPractice(const std::vector<LessonPractice>& lessons);

// Gives each lesson entry its mark, minutes and last practice from the
// record; instrument entries are left as they are.
void markLessons(LessonListData& list, const PracticeIndex& practice, const std::string& imgDir);

// The lessons practised latest first, then the rest in their order; the
// order is otherwise kept.
std::vector<LessonListItem> recentlyPractisedFirst(std::vector<LessonListItem> items);

}  // namespace nimbrel
