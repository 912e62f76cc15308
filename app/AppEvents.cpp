#include "app/AppEvents.h"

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

void go(AppState& state, const std::string& scene, engine::Transition transition) {
  // A name that no scene answers to (a damaged resume file) leads home.
  if (!state.engine.scenes().gotoScene(scene, transition)) {
    state.engine.scenes().gotoScene("mainmenu", engine::Transition::none());
  }
}

}  // namespace

void onStart(AppState& state) {
  // Start-up has asked for the main menu already; this second request for
  // the same scene leaves it on screen.
  state.engine.scenes().gotoScene("mainmenu", engine::Transition::none());
}

void onSuspend(AppState& state) {
  state.cancelAllTimers();
  if (state.engine.scenes().previousName().empty()) return;
  state.SuspendResumeSetting.LastScene = state.AppLastScene;
  state.SuspendResumeSetting.AppIDCode = valueOrNothing(state.AppIDCode);
  state.SuspendResumeSetting.LessonType = valueOrNothing(state.LessonType);
  saveResumeRecord(state, "suspend");
}

void onResume(AppState& state) {
  // A record that could not be written (or read back) leaves the one kept in
  // memory at the suspend.
  const auto stored = loadTable(state.engine.files(), state.ResumeFileName);
  if (stored) state.SuspendResumeSetting = resumeFromJson(*stored);
  const std::string last = state.SuspendResumeSetting.LastScene.value_or("");
  // Only the scene name is used: the selection still in memory decides the lesson.
  const bool needsLesson = last == "jamsession" || last == "interactiveads";
  if (last.empty() || (needsLesson && state.AppIDCode.empty())) {
    state.engine.scenes().gotoScene("mainmenu", engine::Transition::none());
  } else if (last == "interactiveads") {
    go(state, "passthru", engine::Transition::slideFromRight(200));
  } else {
    go(state, last, engine::Transition::none());
  }
}

void onExit(AppState& state) {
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
