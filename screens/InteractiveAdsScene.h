#pragma once
// The notice and full-screen advert that precede every practice session in
// the free edition; the premium edition passes straight through.
#include <memory>

#include "app/AppState.h"
#include "engine/scene/Scene.h"

namespace nimbrel {

inline constexpr double kNoticeMs = 8000;
inline constexpr double kAdvertMs = 15000;
// A service that never answers must not strand the user: the session starts anyway.
inline constexpr double kAdvertTimeoutMs = 20000;

std::string adNoticeText(const std::string& webSite);

class InteractiveAdsScene : public engine::Scene {
 public:
  explicit InteractiveAdsScene(AppState& state) : state_(state) {}
  void create(engine::Group& view) override;
  void enter(engine::Group& view) override;

 private:
  AppState& state_;
  std::weak_ptr<engine::Text> notice_;
};

// Requests the full-screen advert; its reports lead on to the session.
void LoadAds(AppState& state);

// On resume from the advert: straight on to the session, without an advert.
class PassthruScene : public engine::Scene {
 public:
  explicit PassthruScene(AppState& state) : state_(state) {}
  void create(engine::Group& view) override;
  void enter(engine::Group& view) override;

 private:
  AppState& state_;
};

}  // namespace nimbrel
