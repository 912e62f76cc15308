/*
 * Makes the app's scenes known to the engine by name, each with a factory that builds a new scene
 * object when called, and adds a script command that opens one lesson directly. The command passes
 * its choice to the practice screen through AppState, as the screens do.
 */
#include "screens/Scenes.h"

#include "app/AppScene.h"
#include "screens/InfoScenes.h"
#include "screens/InteractiveAdsScene.h"
#include "screens/MainMenuScene.h"
#include "screens/ProgressScene.h"
#include "session/JamSessionScene.h"

namespace nimbrel {

namespace {

// `open-lesson ID`: selects a catalogue lesson as the lessons window does and
// goes straight to the practice screen, without an advert.
engine::Engine::ScriptCommandResult openLesson(AppState& state, const std::string& id) {
  // No database and a query without a result both give nullopt here, and so the same message.
  const auto lessons = state.oSQL ? state.oSQL->getLessonsByInstrument(Instrument::Main) : std::nullopt;
  if (!lessons) return {1, "the catalogue cannot be read"};
  for (const auto& lesson : *lessons) {
    if (lesson.Appid != id) continue;
    // The practice screen has no layout for a row of no known instrument.
    const auto instrument = storedInstrumentFromCode(lesson.InstrumentType);
    if (!instrument) return {1, "the lesson's instrument is unknown"};
    // Written only once the instrument is known, so a refused command leaves the selection as it
    // was.
    state.AppIDCode = lesson.Appid;
    state.LessonType = lesson.LessonType;
    state.SelectedInstrument = *instrument;
    gotoScene(state.engine.scenes(), AppScene::JamSession, engine::Transition::none());
    return {};
  }
  return {2, "no lesson has this identifier"};
}

}  // namespace

void registerAppScenes(AppState& state) {
  // The factories and the command keep this pointer, so the state has to live as long as they can
  // be called.
  AppState* s = &state;
  auto& scenes = state.engine.scenes();
  scenes.registerScene(sceneName(AppScene::MainMenu), [s] { return std::make_unique<MainMenuScene>(*s); });
  scenes.registerScene(sceneName(AppScene::JamSession), [s] { return std::make_unique<JamSessionScene>(*s); });
  scenes.registerScene(sceneName(AppScene::InteractiveAds), [s] { return std::make_unique<InteractiveAdsScene>(*s); });
  scenes.registerScene(sceneName(AppScene::Passthru), [s] { return std::make_unique<PassthruScene>(*s); });
  scenes.registerScene(sceneName(AppScene::Help), [s] { return std::make_unique<HelpScene>(*s); });
  scenes.registerScene(sceneName(AppScene::Videos), [s] { return std::make_unique<VideosScene>(*s); });
  scenes.registerScene(sceneName(AppScene::Progress), [s] { return std::make_unique<ProgressScene>(*s); });
  state.engine.registerScriptCommand("open-lesson", [s](const std::string& id) { return openLesson(*s, id); });
}

}  // namespace nimbrel
