#pragma once
// The app's scenes. The scene manager and the resume file know them by name;
// everything else uses the type, and the names are spelled only here.
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/SceneManager.h"

namespace nimbrel {

enum class AppScene { MainMenu, JamSession, InteractiveAds, Passthru, Help, Videos, Progress };

// The name the scene manager knows the scene by.
std::string sceneName(AppScene scene);
// The scene of a name; nothing for a name that is none of the app's.
std::optional<AppScene> sceneNamed(std::string_view name);

// Asks the scene manager for the scene; false when it has no such scene.
bool gotoScene(engine::SceneManager& scenes, AppScene scene, engine::Transition transition = {});
// The current scene, or nothing when it is none of the app's (or no scene yet).
std::optional<AppScene> currentScene(const engine::SceneManager& scenes);

}  // namespace nimbrel
