#include <gtest/gtest.h>

#include "app/AppScene.h"

namespace nimbrel {
namespace {

// The names are what the resume file holds and what scripts expect: they
// must not change.
TEST(AppScene, EveryScenesNameIsTheStoredTextAndReadsBack) {
  const std::pair<AppScene, const char*> cases[] = {
      {AppScene::MainMenu, "mainmenu"},
      {AppScene::JamSession, "jamsession"},
      {AppScene::InteractiveAds, "interactiveads"},
      {AppScene::Passthru, "passthru"},
      {AppScene::Help, "help"},
      {AppScene::Videos, "videos"},
      {AppScene::Progress, "progress"},
  };
  for (const auto& [scene, name] : cases) {
    EXPECT_EQ(sceneName(scene), name);
    EXPECT_EQ(sceneNamed(name), scene) << name;
  }
}

TEST(AppScene, TextThatIsNoScenesNameIsNone) {
  for (const char* text : {"", "MainMenu", "mainmenu ", "nowhere", "0"}) {
    EXPECT_EQ(sceneNamed(text), std::nullopt) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace nimbrel
