#pragma once
// The home screen: instrument pickers, the music sheet for all instruments,
// the lessons and copyright windows, the rating stars, help and videos.
#include <map>
#include <memory>
#include <string>

#include "app/AppState.h"
#include "engine/display/Shapes.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/ListData.h"
#include "screens/LessonsList.h"

namespace nimbrel {

inline constexpr const char* kLessonsWindow = "WIN_LESSONS";
inline constexpr const char* kLessonsList = "LST_SAMPLE";
inline constexpr const char* kLessonsSortToggle = "LST_SAMPLE.toggle";  // the list's header toggle
inline constexpr const char* kCopyrightWindow = "WIN_COPYRIGHT";

enum class LessonOrder { Catalogue, RecentlyPractised };

class MainMenuScene : public engine::Scene {
 public:
  explicit MainMenuScene(AppState& state);
  void create(engine::Group& view) override;
  void enter(engine::Group& view) override;
  void exit(engine::Group& view) override;

  // Opens the lessons window for an instrument (Main for all); nothing when
  // one is open already. "All Scales", "Guitar Scales", "Bass4 Scales" ...
  void openLessonsWindow(Instrument instrument);
  void openCopyrightWindow();
  void startRotation();

  std::shared_ptr<engine::Image> stars;
  std::shared_ptr<engine::FrameStrip> musicSheet;

 private:
  void buildElements(engine::Group& view);
  // The lists of the open window, from lessonSet_, in this order.
  void makeLessonLists(LessonOrder order);
  void resortLessons(LessonOrder order);
  void onLessonSelected(const engine::ListData& shown, const engine::ListRow& row);
  void startLesson(Instrument instrument);
  void closeWindows();

  AppState& state_;
  std::unique_ptr<LessonsList> lessons_;
  LessonListSet lessonSet_;  // the open window's lessons, marked from the record, in the catalogue's order
  // The lists the open lessons window shows: its first list, and the
  // sub-lists of the "All" view by instrument entry.
  std::shared_ptr<engine::ListData> firstList_;
  std::map<std::string, std::shared_ptr<engine::ListData>> subLists_;
  std::map<const engine::ListData*, Instrument> instrumentOf_;
  engine::ScopedFrameListener rotation_;
};

}  // namespace nimbrel
