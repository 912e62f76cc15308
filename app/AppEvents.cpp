#include "app/AppEvents.h"

#include "app/AppScene.h"
#include "app/TableFiles.h"

namespace nimbrel {

namespace {

std::optional<std::string> valueOrNothing(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

// The record in memory stays what it is whether or not the file could be
// written; only debug mode says when it could not.
void saveResumeRecord(AppState& state, const char* when) {
  if (!saveTable(state.engine.files(), resumeToJson(state.SuspendResumeSetting), state.ResumeFileName)) {
    state.debug(std::string(when) + ": cannot write " +
                (state.engine.files().documentsDir() / state.ResumeFileName).string());
  }
}

void goHome(AppState& state) { gotoScene(state.engine.scenes(), AppScene::MainMenu, engine::Transition::none()); }

}  // namespace

void onStart(AppState& state) {
  // Start-up has asked for the main menu already; this second request for
  // the same scene leaves it on screen.
  goHome(state);
}

void onSuspend(AppState& state) {
  if (state.stopPlaying) state.stopPlaying();
  if (state.stopListening) state.stopListening();
  if (state.practiceAway) state.practiceAway();
  state.cancelAllTimers();
  if (state.engine.scenes().previousName().empty()) return;
  state.SuspendResumeSetting.LastScene = state.AppLastScene ? sceneName(*state.AppLastScene) : std::string();
  state.SuspendResumeSetting.AppIDCode = valueOrNothing(state.AppIDCode);
  state.SuspendResumeSetting.LessonType = valueOrNothing(state.LessonType);
  saveResumeRecord(state, "suspend");
}

void onResume(AppState& state) {
  if (state.practiceBack) state.practiceBack();
  // A record that could not be written (or read back) leaves the one kept in
  // memory at the suspend.
  const auto stored = loadTable(state.engine.files(), state.ResumeFileName);
  if (stored) state.SuspendResumeSetting = resumeFromJson(*stored);
  // A name that is none of the app's scenes (a damaged resume file) leads home.
  const std::optional<AppScene> last = sceneNamed(state.SuspendResumeSetting.LastScene.value_or(""));
  // Only the scene name is used: the selection still in memory decides the lesson.
  const bool needsLesson =
      last == AppScene::JamSession || last == AppScene::InteractiveAds || last == AppScene::Passthru;
  if (!last || (needsLesson && state.AppIDCode.empty())) {
    goHome(state);
  } else if (last == AppScene::InteractiveAds) {
    gotoScene(state.engine.scenes(), AppScene::Passthru, engine::Transition::slideFromRight(200));
  } else {
    gotoScene(state.engine.scenes(), *last, engine::Transition::none());
  }
}

void onExit(AppState& state) {
  if (state.practiceAway) state.practiceAway();
  state.SuspendResumeSetting = ResumeRecord{};
  saveResumeRecord(state, "exit");
  const std::string previous = state.engine.scenes().previousName();
  if (!previous.empty()) {
    state.engine.scenes().purgeScene(previous);
    state.engine.clearAppEventHandler();
  }
}

void registerAppEventHandler(AppState& state) {
  AppState* s = &state;
  state.engine.setAppEventHandler([s](engine::AppEvent event) {
    switch (event) {
      case engine::AppEvent::Start: onStart(*s); break;
      case engine::AppEvent::Suspend: onSuspend(*s); break;
      case engine::AppEvent::Resume: onResume(*s); break;
      case engine::AppEvent::Exit: onExit(*s); break;
    }
  });
}

}  // namespace nimbrel
