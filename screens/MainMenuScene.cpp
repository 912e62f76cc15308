#include "screens/MainMenuScene.h"

namespace nimbrel {

void MainMenuScene::create(engine::Group& view) {
  (void)view;
  // Every visit builds the menu afresh: the scene it came from goes entirely.
  const std::string previous = state_.engine.scenes().previousName();
  if (!previous.empty()) {
    state_.engine.scenes().purgeScene(previous);
    state_.engine.scenes().removeScene(previous);
  }
}

void MainMenuScene::enter(engine::Group& view) {
  (void)view;
  state_.AppLastScene = "mainmenu";
}

void MainMenuScene::exit(engine::Group& view) {
  (void)view;
  state_.cancelAllForSceneExit();
}

}  // namespace nimbrel
