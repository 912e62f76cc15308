#pragma once
#include <memory>
#include <string>

#include "app/AppState.h"
#include "engine/widgets/ListData.h"
#include "screens/LessonsList.h"

namespace nimbrel {

// "All Scales" for Main, otherwise the instrument's code followed by " Scales".
std::string lessonsCaption(Instrument instrument);

// A lesson list as the list widget shows it: icon, caption, and the entry's
// identifier, file name, lesson type and instrument as row fields.
std::shared_ptr<engine::ListData> toListData(const LessonListData& list);

std::string copyrightText(const std::string& webSite);

// The store's rating popup for the store chosen at start-up.
void openRatingPopup(AppState& state);

}  // namespace nimbrel
