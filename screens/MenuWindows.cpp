/*
 * Opens the menu's windows and carries a chosen lesson on to the next scene. Opening the lessons
 * window loads the catalogue rows and practice record into lessonSet_, marks them, and builds the
 * widget's lists from that set. The sort toggle rebuilds those lists from the same set without
 * reading again. A selection either slides to an instrument's sub-list or stores the lesson in the
 * app state, closes the window and changes scene.
 */
#include "screens/MenuWindows.h"

#include "app/AppScene.h"
#include "app/AppWindow.h"
#include "app/ThemeIcons.h"
#include "screens/LessonPracticeMarks.h"
#include "screens/MainMenuScene.h"

namespace nimbrel {

std::string lessonsCaption(Instrument instrument) {
  return (instrument == Instrument::Main ? std::string("All") : std::string(codeOf(instrument))) + " Scales";
}

std::shared_ptr<engine::ListData> toListData(const LessonListData& list) {
  auto data = std::make_shared<engine::ListData>();
  for (const auto& item : list.items) {
    engine::ListRow row{item.iconL, item.caption, {}, item.minutes, item.mark};
    // Instrument entries get no fields. onLessonSelected relies on this: a row with AppIDCode is a
    // lesson, one without it leads to a sub-list.
    if (item.AppIDCode) {
      row.fields = {{"AppIDCode", *item.AppIDCode},
                    {"AppIDFileName", item.AppIDFileName},
                    {"LessonType", item.LessonType},
                    {"InstrumentType", std::string(codeOf(item.InstrumentType))}};
    }
    data->rows.push_back(std::move(row));
  }
  return data;
}

std::string copyrightText(const std::string& webSite) {
  return "Nimbrel, copyright 2012.\n"
         "The app: " +
         webSite +
         "\n"
         "Featured musician Orlend Vale: http://www.orlendvale.com\n"
         "Made by Harrowmark (Mara Quill, Teo Vance and Ines Rowe): http://www.harrowmark.com\n"
         "\n"
         "ALL RIGHTS RESERVED. No part of this app, its lessons, pictures, sounds or videos may be reproduced, "
         "copied or passed on in any form or by any means without the written permission of its authors.";
}

void openRatingPopup(AppState& state) {
  // Without a popup object a tap on the stars does nothing.
  if (!state.ratingPopup) return;
  state.ratingPopup->showRatingPopup({state.RatingOptions.iOSAppId, state.RatingOptions.nookAppEAN,
                                      state.RatingOptions.supportedAndroidStores, "Nimbrel"});
}

void MainMenuScene::openLessonsWindow(Instrument instrument) {
  auto& gui = *state_.GUI;
  if (gui.exists(kLessonsWindow)) return;
  engine::WindowSpec window = appWindow(state_, kLessonsWindow, lessonsCaption(instrument), 600, 650);
  window.leastHeight = 550;
  window.closeButton = true;
  // If the window cannot be made, nothing is loaded and the lists of the last window stay as they
  // were.
  if (!gui.newWindow(window)) return;

  // The record is read once, as the window opens.
  lessonSet_ = lessons_->MyLessonsByInstrument(instrument);
  // Without a practice log the index is empty, and each lesson is marked as one that has no
  // record.
  const PracticeIndex practice =
      indexPractice(state_.practiceLog ? state_.practiceLog->lessons() : std::vector<LessonPractice>{});
  // For a single instrument just the first of these may be set, hence the null check. In the "All"
  // view the first holds instrument entries, which markLessons skips, and the other four hold the
  // lessons.
  for (const auto& list : {lessonSet_.MainListData, lessonSet_.BassListData, lessonSet_.GuitarListData,
                           lessonSet_.UkuleleListData, lessonSet_.BariUkeListData}) {
    if (list) markLessons(*list, practice, state_.imgDir);
  }
  // Must follow the marking, since the rows copy marks and minutes, and come before the list is
  // described, since firstList_ is its data. The toggle below starts off, which matches the
  // catalogue order used here.
  makeLessonLists(LessonOrder::Catalogue);

  engine::ListSpec list;
  list.name = kLessonsList;
  list.window = kLessonsWindow;
  list.data = firstList_;
  list.width = 380;
  list.height = 350;
  list.fontSize = 12;
  list.editable = true;
  list.headerToggle = engine::ListHeaderToggle{
      "Sort: Catalogue", "Sort: Recent", false,
      [this](bool on) { resortLessons(on ? LessonOrder::RecentlyPractised : LessonOrder::Catalogue); }};
  list.onSelect = [this](const std::string&, const engine::ListData& shown, const engine::ListRow& row, int) {
    onLessonSelected(shown, row);
  };
  gui.newList(list);
}

void MainMenuScene::makeLessonLists(LessonOrder order) {
  // Sorting works on a copy, so lessonSet_ keeps the catalogue's order and the toggle can go back
  // to it. A missing list, as for Bass5, gives an empty one rather than null.
  auto ordered = [order](const LessonListPtr& list) {
    if (!list) return std::make_shared<engine::ListData>();
    if (order == LessonOrder::Catalogue) return toListData(*list);
    LessonListData sorted = *list;
    sorted.items = recentlyPractisedFirst(std::move(sorted.items));
    return toListData(sorted);
  };
  firstList_ = ordered(lessonSet_.MainListData);
  subLists_.clear();
  instrumentOf_.clear();
  // MyLessonsByInstrument fills BassListData for Main alone, so its presence tells the "All" view
  // from a single instrument.
  if (lessonSet_.BassListData) {  // the "All" view
    const std::pair<Instrument, LessonListPtr> subs[] = {{Instrument::Bass4, lessonSet_.BassListData},
                                                         {Instrument::Guitar, lessonSet_.GuitarListData},
                                                         {Instrument::Ukulele, lessonSet_.UkuleleListData},
                                                         {Instrument::BariUke, lessonSet_.BariUkeListData}};
    for (const auto& [sub, list] : subs) {
      auto data = ordered(list);
      // Links the sub-list back to the first list built in this same pass, not to one from before
      // a resort.
      data->parentList = firstList_;
      // The pointer must be taken before the move on the next line, which leaves data null.
      instrumentOf_[data.get()] = sub;
      // The key is the same facts caption that the instrument entry shows, which lets a selected
      // row find its sub-list by name.
      subLists_[std::string(factsOf(sub).caption)] = std::move(data);
    }
  }
}

void MainMenuScene::resortLessons(LessonOrder order) {
  auto& gui = *state_.GUI;
  // The list shown stays the one shown: the first list or a sub-list of the "All" view.
  const auto shown = gui.shownList(kLessonsList);
  // The caption has to be found before the rebuild, which replaces every list object and makes the
  // old pointers useless for lookup. With Guitar's sub-list open, its caption leads to the new
  // Guitar list; with the first list open, no caption matches and the new first list is shown.
  std::string subCaption;
  for (const auto& [caption, data] : subLists_) {
    if (data == shown) subCaption = caption;
  }
  makeLessonLists(order);
  const auto sub = subLists_.find(subCaption);
  gui.show(kLessonsList, sub != subLists_.end() ? sub->second : firstList_);
}

void MainMenuScene::onLessonSelected(const engine::ListData& shown, const engine::ListRow& row) {
  auto field = [&row](const char* key) {
    auto it = row.fields.find(key);
    return it != row.fields.end() ? it->second : std::string();
  };
  const bool isLesson = row.fields.count("AppIDCode") > 0;
  // Lists are told apart by address, so the list passed in must be the very object held in
  // firstList_ or subLists_.
  if (&shown == firstList_.get() && !isLesson) {
    // An instrument entry: its sub-list, found by the entry's name, so that
    // deleting entries above it cannot lead to another instrument.
    if (auto it = subLists_.find(row.caption); it != subLists_.end()) {
      state_.GUI->slideTo(kLessonsList, it->second, engine::SlideDirection::Forward);
    }
    return;
  }
  if (!isLesson) return;
  // A sub-list names its instrument; a lesson of the first list carries it.
  std::optional<Instrument> instrument = storedInstrumentFromCode(field("InstrumentType"));
  // For a list of the "All" view the instrument of the sub-list wins over the one stored in the
  // row.
  if (auto it = instrumentOf_.find(&shown); it != instrumentOf_.end()) instrument = it->second;
  if (!instrument) return;
  // The choice is copied into the app state before the window is destroyed; neither the row nor
  // the list is read after that.
  state_.AppIDCode = field("AppIDCode");
  state_.LessonType = field("LessonType");
  state_.GUI->destroy(kLessonsWindow);
  startLesson(*instrument);
}

void MainMenuScene::startLesson(Instrument instrument) {
  // Set before the scene change so that the next scene finds it. The free edition goes by way of
  // the advert scene, the other straight to the session.
  state_.SelectedInstrument = instrument;
  gotoScene(state_.engine.scenes(), state_.isFreeEdition ? AppScene::InteractiveAds : AppScene::JamSession,
            engine::Transition::slideFromRight(200));
}

void MainMenuScene::openCopyrightWindow() {
  auto& gui = *state_.GUI;
  const engine::WindowSpec window = appWindow(state_, kCopyrightWindow, "Copyright Notice 2012", 575, 480);
  // Without the window there is nothing to hold the text and the button, so neither is made.
  if (!gui.newWindow(window)) return;

  engine::TextSpec text;
  text.name = "COPYTEXT";
  text.window = kCopyrightWindow;
  text.text = copyrightText(state_.webSite);
  text.widthPercent = 95;
  text.align = engine::TextAlign::Left;
  text.fontSize = 12;
  gui.newText(text);

  engine::ButtonSpec button;
  button.name = "buttonSave";
  button.window = kCopyrightWindow;
  button.caption = "I UNDERSTAND";
  button.icon = kConfirmIcon;
  button.placement = engine::Placement::BottomLeftHalf;
  button.onRelease = [this] { state_.GUI->destroy(kCopyrightWindow); };
  gui.newButton(button);
}

void MainMenuScene::closeWindows() {
  // All three names are passed without asking which window is open, so a new menu window needs its
  // name added here to be closed on exit.
  for (const char* name : {kLessonsWindow, kCopyrightWindow, engine::StorePopup::kWindow}) state_.GUI->destroy(name);
}

}  // namespace nimbrel
