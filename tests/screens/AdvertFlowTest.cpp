/*
 * Follows a chosen lesson from the advert screen to the practice session in virtual time, with a
 * provider whose reports the test gives by hand. The waits add up along that path: 200 ms of
 * slide, 8000 of notice, then the request and, after a report without error, 15,000 ms of advert
 * and another slide. The tests differ in where they stop to answer, suspend or do nothing. The
 * last ones let the house adverts answer instead.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/Startup.h"
#include "engine/ads/HouseAdProvider.h"
#include "engine/audio/RecordingAudio.h"
#include "screens/InteractiveAdsScene.h"
#include "screens/Scenes.h"
#include "support/HeadlessApp.h"
#include "support/TempDir.h"

namespace nimbrel {
namespace {

// An advert network the test answers for.
class ScriptedProvider : public engine::AdProvider {
 public:
  void initialise(const std::string& providerName, const std::string& unitId) override {
    inits.push_back(providerName + " " + unitId);
  }
  // Keeps the request and its callback without answering, so the scene waits until the test calls
  // answer() or its own time limit runs out.
  void show(const engine::AdPlacement& placement, std::function<void(const engine::AdReport&)> report) override {
    shows.push_back(placement);
    reports.push_back(std::move(report));
  }
  void hide() override { ++hides; }
  bool isShowing() const override { return false; }
  // Runs the stored callback and leaves it in the list, so one request can be answered twice. at()
  // throws when no such request has been made.
  void answer(bool isError, std::size_t which = 0) { reports.at(which)({isError}); }

  std::vector<std::string> inits;
  std::vector<engine::AdPlacement> shows;
  std::vector<std::function<void(const engine::AdReport&)>> reports;
  int hides = 0;
};

// The provider belongs to the AdService once start() has moved it there, so the raw pointer is
// good only while that service lives, and it is null until start() runs.
class AdvertFlow : public ::testing::Test {
 protected:
  void start(bool freeEdition) {
    app.start(dir / "docs", [freeEdition](StartupOptions& o) {
      o.isFreeEdition = freeEdition;
      o.webSite = "http://example.test/nimbrel";
    });
    engine = app.engine.get();
    state = app.state;
    auto scripted = std::make_unique<ScriptedProvider>();
    provider = scripted.get();
    state->adService = std::make_unique<engine::AdService>(std::move(scripted));
    wait(300);
  }
  // The selection the lessons window makes, then the way there.
  void chooseLesson() {
    state->AppIDCode = "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7";
    state->LessonType = "System";
    state->SelectedInstrument = Instrument::Guitar;
    engine->scenes().gotoScene("interactiveads", engine::Transition::slideFromRight(200));
    engine->scheduler().settle();  // as after the lessons window's timer pass
  }
  void wait(double ms) { engine->scheduler().advanceBy(ms); }
  std::string scene() { return engine->scenes().currentName(); }
  // Matches the beginning of the text alone (rfind from position 0 tests a prefix), as the notice
  // ends with an address taken from the start-up options.
  bool noticeShown() {
    for (const auto& t : engine->stage().visibleTexts()) {
      if (t->text().rfind("This version of Nimbrel is Ad supported.", 0) == 0) return true;
    }
    return false;
  }

  testsupport::TempDir dir;
  testsupport::HeadlessApp app;
  engine::Engine* engine = nullptr;
  AppState* state = nullptr;
  ScriptedProvider* provider = nullptr;
};

TEST_F(AdvertFlow, ThePremiumEditionPassesStraightThrough) {
  start(false);
  chooseLesson();
  wait(500);
  EXPECT_EQ(scene(), "jamsession");
  EXPECT_TRUE(provider->inits.empty());
  EXPECT_TRUE(provider->shows.empty());
}

TEST_F(AdvertFlow, TheNoticeShowsEightSecondsThenTheAdvertIsRequested) {
  start(true);
  chooseLesson();
  wait(200);  // the slide in: the scene is entered
  EXPECT_EQ(scene(), "interactiveads");
  EXPECT_EQ(state->AppLastScene, AppScene::InteractiveAds);
  EXPECT_TRUE(noticeShown());
  EXPECT_TRUE(engine->stage().findVisible("adNotice")) << "the notice is the scene's";
  // One millisecond short of the 8000, so the two waits pin the moment down: no request at 7999,
  // one at 8000.
  wait(7999);
  EXPECT_TRUE(provider->shows.empty());
  wait(1);
  ASSERT_EQ(provider->shows.size(), 1u);
  EXPECT_FALSE(noticeShown());
  EXPECT_EQ(provider->inits, std::vector<std::string>{"inneractive Quorrel_NimbrelIOSFree_other"});
  EXPECT_EQ(provider->shows[0].kind, "fullscreen");
  EXPECT_EQ(provider->shows[0].x, 0);
  EXPECT_EQ(provider->shows[0].y, 100);
  EXPECT_EQ(provider->shows[0].refreshInterval, 60);
  EXPECT_FALSE(provider->shows[0].testMode);
}

TEST_F(AdvertFlow, TheNoticeTextEndsWithTheWebSite) {
  start(true);
  chooseLesson();
  wait(300);
  const auto notice = std::static_pointer_cast<engine::Text>(engine->stage().findVisible("adNotice"));
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->text(),
            "This version of Nimbrel is Ad supported. If you do not click the ad it will disapear in about 15 "
            "seconds. If an ad is not shown, don't worry your sessions will start soon as well. Problems, concerns, "
            "contact us at http://example.test/nimbrel");
  EXPECT_EQ(notice->fontSize(), 40);
  EXPECT_EQ(notice->color, engine::Color::white());
  EXPECT_EQ(notice->x, 25);
  EXPECT_EQ(notice->y, 256);
  EXPECT_EQ(notice->contentSize(), (engine::Size{974, 384}));
}

TEST_F(AdvertFlow, AnErrorReportStartsTheSessionAtOnceWithoutAHide) {
  start(true);
  chooseLesson();
  // The request went out at 200 + 8000 = 8200 ms, so it is 100 ms old here and there is a callback
  // to answer.
  wait(8300);
  provider->answer(true);
  wait(250);
  EXPECT_EQ(scene(), "jamsession");
  EXPECT_EQ(provider->hides, 0);
}

TEST_F(AdvertFlow, AnAdvertIsHiddenAndTheSessionStartsFifteenSecondsAfterItsReport) {
  start(true);
  chooseLesson();
  wait(8300);
  provider->answer(false);
  // 14,990 and then 10 make exactly 15,000 ms, counted from the report and not from the request;
  // the 250 after them cover the slide.
  wait(14'990);
  EXPECT_EQ(scene(), "interactiveads");
  EXPECT_EQ(provider->hides, 0);
  wait(10);
  EXPECT_EQ(provider->hides, 1);
  wait(250);
  EXPECT_EQ(scene(), "jamsession");
}

// Each report starts its own 15 s. At the checks the first is 16,000 ms old and the second 15,000,
// so both timers have fired, the second one with the session already entered.
TEST_F(AdvertFlow, TwoReportsGiveTwoTimers) {
  start(true);
  chooseLesson();
  wait(8300);
  provider->answer(false);
  wait(1000);
  provider->answer(false);
  wait(15'000);
  EXPECT_EQ(provider->hides, 2);
  EXPECT_EQ(scene(), "jamsession");
}

TEST_F(AdvertFlow, SuspendDuringTheNoticeDropsTheRequestAndResumePassesThrough) {
  start(true);
  chooseLesson();
  // This is 2800 ms into the notice. The 10,000 ms after the suspend would take in the request if
  // its timer still ran.
  wait(3000);
  engine->deliver(engine::AppEvent::Suspend);
  wait(10'000);
  EXPECT_TRUE(provider->shows.empty()) << "the notice timer was cancelled";
  engine->deliver(engine::AppEvent::Resume);
  EXPECT_EQ(scene(), "passthru");
  wait(500);
  EXPECT_EQ(scene(), "jamsession");
  EXPECT_EQ(engine->scenes().previousName(), "passthru");
  EXPECT_EQ(state->AppIDCode, "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7");
  EXPECT_TRUE(provider->shows.empty()) << "no advert again";
}

TEST_F(AdvertFlow, SuspendWhileTheAdvertShowsThenResumeLandsInTheSessionAndTheAdvertStillGoes) {
  start(true);
  chooseLesson();
  wait(8300);
  provider->answer(false);
  wait(2000);
  engine->deliver(engine::AppEvent::Suspend);
  engine->deliver(engine::AppEvent::Resume);
  wait(500);
  EXPECT_EQ(scene(), "jamsession");
  EXPECT_EQ(provider->hides, 0);
  // 2000 + 500 + 13,000 = 15,500 ms since the report: the hide timer outlives the scene it was
  // started for.
  wait(13'000);
  EXPECT_EQ(provider->hides, 1);
  EXPECT_EQ(scene(), "jamsession");
}

TEST_F(AdvertFlow, PassthruWithoutAPreviousSceneStillGoesOn) {
  // A fresh launch in which passthru is the first scene.
  app.start(dir / "docs");
  engine = app.engine.get();
  state = app.state;
  state->AppIDCode = "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7";
  state->LessonType = "System";
  state->SelectedInstrument = Instrument::Guitar;
  engine->scenes().gotoScene("passthru", engine::Transition::none());
  wait(0);
  // With nothing before it, passthru counts as its own previous scene, so its way on cannot depend
  // on finding another name there.
  EXPECT_EQ(engine->scenes().previousName(), "passthru");
  wait(300);
  EXPECT_EQ(scene(), "jamsession");
}

TEST_F(AdvertFlow, AServiceThatNeverAnswersStillLeadsToTheSession) {
  start(true);
  chooseLesson();
  wait(8300);
  // The request is 100 ms old, so counted from it this wait ends 300 ms before the limit. The next
  // 600 ms pass the limit and leave room for the slide.
  wait(kAdvertTimeoutMs - 400);
  EXPECT_EQ(scene(), "interactiveads");
  wait(600);
  EXPECT_EQ(scene(), "jamsession");
}

TEST_F(AdvertFlow, TheHouseAdvertsShowAndReportWithoutANetwork) {
  start(true);
  // This destroys the scripted provider as well, so the provider pointer must not be used from
  // here on.
  state->adService.reset();  // the shipped provider
  chooseLesson();
  wait(8300);
  wait(500);
  EXPECT_TRUE(engine->stage().findVisible("advertImage")) << "a house advert covers the screen";
  // The house report comes 400 ms after the request, so the advert goes at 15,400 and the slide
  // ends at 15,600, just as this wait does.
  wait(15'000);
  EXPECT_FALSE(engine->stage().findVisible("advertImage"));
  EXPECT_EQ(scene(), "jamsession");
}

struct HouseRequest {
  const char* kind;
  bool isError;  // what the report says
  bool shown;    // a house advert covers the screen
};

class HouseAdverts : public AdvertFlow, public ::testing::WithParamInterface<HouseRequest> {};

TEST_P(HouseAdverts, AnswerOnlyAFullScreenRequestWithAnAdvert) {
  const HouseRequest& r = GetParam();
  start(true);
  engine::HouseAdProvider house(*engine, nullptr);
  ASSERT_FALSE(house.adverts().empty());
  std::vector<bool> reports;
  house.show({r.kind, 0, 100, 60, false},
             [&reports](const engine::AdReport& report) { reports.push_back(report.isError); });
  wait(500);
  // Comparing the whole list also catches a second report.
  EXPECT_EQ(reports, std::vector<bool>{r.isError}) << r.kind;
  EXPECT_EQ(house.isShowing(), r.shown) << r.kind;
  EXPECT_EQ(engine->stage().findVisible("advertImage") != nullptr, r.shown) << r.kind;
}

// googletest takes no empty test name, so an empty kind is called "none".
INSTANTIATE_TEST_SUITE_P(Kinds, HouseAdverts,
                         ::testing::Values(HouseRequest{"fullscreen", false, true}, HouseRequest{"banner", true, false},
                                           HouseRequest{"", true, false}),
                         [](const auto& c) { return std::string(*c.param.kind ? c.param.kind : "none"); });

}  // namespace
}  // namespace nimbrel
