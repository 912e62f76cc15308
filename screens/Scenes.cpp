#include "screens/Scenes.h"

#include "screens/MainMenuScene.h"

namespace nimbrel {

void registerAppScenes(AppState& state) {
  AppState* s = &state;
  state.engine.scenes().registerScene("mainmenu", [s] { return std::make_unique<MainMenuScene>(*s); });
}

}  // namespace nimbrel
