/*
 * Leads from the advert notice through a fullscreen advert to the jam session. Entering the advert
 * scene shows the notice, and a timer then replaces it by calling LoadAds, which goes on to the
 * session after an error, after the advert's time, or when no report came. Outside the free
 * edition, and in the pass-through scene, the session starts at once.
 */
#include "screens/InteractiveAdsScene.h"

#include "app/AppScene.h"
#include "app/BuildConfig.h"
#include "app/PremiumPage.h"
#include "engine/ads/HouseAdProvider.h"

namespace nimbrel {

namespace {

void startSession(AppState& state) {
  gotoScene(state.engine.scenes(), AppScene::JamSession, engine::Transition::slideFromRight(200));
}

// Lets a late advert timer see whether the user is still waiting for the session or has gone
// elsewhere.
bool inAdvertFlow(const AppState& state) {
  const auto current = currentScene(state.engine.scenes());
  return current == AppScene::InteractiveAds || current == AppScene::Passthru;
}

}  // namespace

std::string adNoticeText(const std::string& webSite) {
  return "This version of Nimbrel is Ad supported. If you do not click the ad it will disapear in about 15 seconds. "
         "If an ad is not shown, don't worry your sessions will start soon as well. Problems, concerns, contact us "
         "at " +
         webSite;
}

void InteractiveAdsScene::create(engine::Group& view) {
  (void)view;
  const std::string previous = state_.engine.scenes().previousName();
  if (!previous.empty()) state_.engine.scenes().purgeScene(previous);
  state_.AppLastScene = AppScene::InteractiveAds;
}

void InteractiveAdsScene::enter(engine::Group& view) {
  if (!state_.isFreeEdition) {
    startSession(state_);
    return;
  }
  const double w = state_.screenWidth;
  const double h = state_.screenHeight;
  auto notice = state_.engine.display().newTextBlock(&view, adNoticeText(state_.webSite), engine::fonts::System, 40,
                                                     w - 50, h / 2);
  notice->setName("adNotice");
  notice->color = engine::Color::white();
  notice->anchorX = notice->anchorY = 0;
  notice->x = 25;
  notice->y = h / 3;
  notice_ = notice;
  AppState* s = &state_;
  // Held weakly because the scene may drop the notice before the timer fires; the adverts are
  // loaded either way.
  std::weak_ptr<engine::Text> weakNotice = notice;
  state_.timerStash["myTimer"] = state_.engine.scheduler().after(kNoticeMs, [s, weakNotice] {
    if (auto n = weakNotice.lock()) n->removeSelf();
    LoadAds(*s);
  });
}

void LoadAds(AppState& state) {
  AppState* s = &state;
  // The service is made once and kept in the state, so later visits reuse it and its provider.
  if (!state.adService) {
    // The page opens outside the app; the advert and its timer go on as
    // after any touch on the advert.
    state.adService = std::make_unique<engine::AdService>(std::make_unique<engine::HouseAdProvider>(
        state.engine, state.DebugMode ? state.console : nullptr, [s] { openPremiumPage(*s); }));
  }
  // Shared by the report callback and the timeout below, both of which run after this function may
  // have returned.
  auto answered = std::make_shared<bool>(false);
  state.adService->init("inneractive", state.AppAdsID, [s, answered](const engine::AdReport& report) {
    *answered = true;
    if (report.isError) {
      startSession(*s);
      return;
    }
    // Each report without error has its own timer, in no registry, so a
    // suspend leaves it running: it is what hides the advert.
    s->engine.scheduler().after(kAdvertMs, [s] {
      // The advert is hidden wherever the user is by then, but the session starts only from the
      // advert flow. A timer from a second report thus does not pull the user out of another
      // scene.
      if (s->adService) s->adService->hide();
      if (inAdvertFlow(*s)) startSession(*s);
    });
  });
  // Asked for right after init, without waiting for a report.
  state.adService->show({"fullscreen", 0, 100, 60, false});
  // Covers a service that stays silent. Any report, even an error, sets the flag and leaves the
  // next step to the report callback.
  state.engine.scheduler().after(kAdvertTimeoutMs, [s, answered] {
    if (!*answered && currentScene(s->engine.scenes()) == AppScene::InteractiveAds) startSession(*s);
  });
}

void PassthruScene::create(engine::Group& view) {
  (void)view;
  const std::string previous = state_.engine.scenes().previousName();
  if (!previous.empty()) state_.engine.scenes().removeScene(previous);
  // Records the advert scene, not this one, so both ways into the session leave the same last
  // scene.
  state_.AppLastScene = AppScene::InteractiveAds;
}

void PassthruScene::enter(engine::Group& view) {
  (void)view;
  startSession(state_);
}

}  // namespace nimbrel
