#pragma once
#include "app/AppState.h"
#include "engine/scene/Scene.h"

namespace nimbrel {

// The home screen and the first scene after launch.
class MainMenuScene : public engine::Scene {
 public:
  explicit MainMenuScene(AppState& state) : state_(state) {}
  void create(engine::Group& view) override;
  void enter(engine::Group& view) override;
  void exit(engine::Group& view) override;

 private:
  AppState& state_;
};

}  // namespace nimbrel
