/*
 * Translates scenes to names and back by a linear search of one table, so both directions agree;
 * gotoScene and currentScene wrap that translation around the scene manager.
 */
#include "app/AppScene.h"

#include <array>
#include <utility>

namespace nimbrel {

namespace {

// A new scene needs a row here and a larger array size; without the row, sceneName gives an empty
// name and sceneNamed cannot find it.
constexpr std::array<std::pair<AppScene, std::string_view>, 7> kSceneNames{{
    {AppScene::MainMenu, "mainmenu"},
    {AppScene::JamSession, "jamsession"},
    {AppScene::InteractiveAds, "interactiveads"},
    {AppScene::Passthru, "passthru"},
    {AppScene::Help, "help"},
    {AppScene::Videos, "videos"},
    {AppScene::Progress, "progress"},
}};

}  // namespace

std::string sceneName(AppScene scene) {
  for (const auto& [s, name] : kSceneNames) {
    if (s == scene) return std::string(name);
  }
  return {};
}

std::optional<AppScene> sceneNamed(std::string_view name) {
  for (const auto& [s, text] : kSceneNames) {
    if (text == name) return s;
  }
  return std::nullopt;
}

bool gotoScene(engine::SceneManager& scenes, AppScene scene, engine::Transition transition) {
  return scenes.gotoScene(sceneName(scene), transition);
}

std::optional<AppScene> currentScene(const engine::SceneManager& scenes) { return sceneNamed(scenes.currentName()); }

}  // namespace nimbrel
