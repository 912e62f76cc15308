#pragma once
// The help slides and the training videos, both reached from the main menu.
#include <memory>
#include <string>

#include "app/AppState.h"
#include "engine/display/ScrollView.h"
#include "engine/scene/Scene.h"

namespace nimbrel {

inline constexpr double kSlidesDelayMs = 500;

// The background, the top bar with its title, and the home button; the
// listener makes Escape and Back do what the button does while it lives.
[[nodiscard]] engine::KeyListener buildInfoScreen(AppState& state, engine::Group& view, const std::string& title,
                                                  const std::string& homeKey);

class HelpScene : public engine::Scene {
 public:
  explicit HelpScene(AppState& state) : state_(state) {}
  void create(engine::Group& view) override;
  void enter(engine::Group& view) override;
  void exit(engine::Group& view) override;
  std::shared_ptr<engine::ScrollView> slides;

 private:
  void showSlides(engine::Group& view);
  AppState& state_;
  engine::ScopedTimer pendingSlides_;
  engine::KeyListener keys_;
};

class VideosScene : public engine::Scene {
 public:
  explicit VideosScene(AppState& state) : state_(state) {}
  void create(engine::Group& view) override;
  void enter(engine::Group& view) override;
  void exit(engine::Group& view) override;

 private:
  void play(const std::string& file);
  AppState& state_;
  engine::KeyListener keys_;
};

}  // namespace nimbrel
