/*
 * Drives the rating popup through an engine and a widget toolkit: a test shows it for a store,
 * taps a button by name, then reads the addresses opened and the choices reported. The opener
 * given to the popup keeps the addresses in a list that the tests compare. The popup is built on
 * the toolkit and the toolkit on the engine, so they are made in that order and released in
 * reverse.
 */
#include <gtest/gtest.h>

#include "engine/audio/RecordingAudio.h"
#include "engine/runtime/Engine.h"
#include "engine/store/RecordingUrlOpener.h"
#include "engine/store/StorePopup.h"
#include "support/TempDir.h"

namespace engine {
namespace {

class StorePopupTest : public ::testing::Test {
 protected:
  StorePopupTest() {
    EngineOptions options;
    options.resourceDir = NIMBREL_RESOURCE_DIR;
    options.documentsDir = documents.path();
    engine = std::make_unique<Engine>(options, std::make_unique<RecordingAudio>());
    toolkit = std::make_unique<WidgetToolkit>(*engine);
    toolkit->loadTheme("theme_2", "themes/theme_2");
    auto recording = std::make_unique<RecordingUrlOpener>();
    // The plain pointer is taken before ownership moves into the popup, and is valid just as long
    // as that popup lives.
    opened = recording.get();
    popup = std::make_unique<StorePopup>(*toolkit, StorePopupLook{}, std::move(recording));
  }
  // The popup removes its window from the toolkit when it goes, so the toolkit must still be
  // there, and the engine under it.
  ~StorePopupTest() override {
    popup.reset();
    toolkit.reset();
    engine.reset();
  }
  // A tap is a touch that begins and ends on the widget's centre. A missing name fails the test,
  // but the ASSERT leaves this helper alone, so the calling test runs on.
  void tap(const std::string& name) {
    auto p = toolkit->centreOf(name);
    ASSERT_TRUE(p.has_value()) << name;
    engine->touchBegan(*p);
    engine->touchEnded(*p);
  }
  static RatingRequest request(const std::string& store) {
    return {"123456789", "com.example.nimbrel", {store}, "Nimbrel"};
  }

  testsupport::TempDir documents;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<WidgetToolkit> toolkit;
  RecordingUrlOpener* opened = nullptr;
  std::unique_ptr<StorePopup> popup;
  std::vector<RatingChoice> choices;
};

TEST_F(StorePopupTest, RateOpensTheStorePageAndCloses) {
  ASSERT_TRUE(popup->showRatingPopup(request("amazon"), [this](RatingChoice c) { choices.push_back(c); }));
  EXPECT_TRUE(popup->isShown());
  EXPECT_EQ(toolkit->caption(StorePopup::kWindow), "Rate Nimbrel");
  EXPECT_EQ(toolkit->caption(StorePopup::kRateButton), "Rate Now");
  EXPECT_EQ(toolkit->caption(StorePopup::kNotNowButton), "Not Now");
  tap(StorePopup::kRateButton);
  EXPECT_EQ(opened->opened(),
            std::vector<std::string>{"https://www.amazon.com/gp/mas/dl/android?p=com.example.nimbrel"});
  EXPECT_EQ(engine->openedUrls(), opened->opened()) << "the engine notes what the app opened, for the dumps";
  EXPECT_FALSE(popup->isShown());
  EXPECT_FALSE(toolkit->exists(StorePopup::kRateButton));
  // Comparing the whole list also shows that the callback ran exactly once.
  EXPECT_EQ(choices, std::vector<RatingChoice>{RatingChoice::Rate});
}

TEST_F(StorePopupTest, NotNowClosesWithoutOpeningAnything) {
  ASSERT_TRUE(popup->showRatingPopup(request("google"), [this](RatingChoice c) { choices.push_back(c); }));
  tap(StorePopup::kNotNowButton);
  EXPECT_TRUE(opened->opened().empty());
  EXPECT_FALSE(popup->isShown());
  EXPECT_EQ(choices, std::vector<RatingChoice>{RatingChoice::NotNow});
}

TEST_F(StorePopupTest, OnlyOneIsShownAtATimeAndAnUnknownStoreOpensNothing) {
  // The callback is left out here, and the popup still closes on a tap without one. A store with
  // no known page does not stop the popup from being shown.
  ASSERT_TRUE(popup->showRatingPopup(request("windows")));
  EXPECT_FALSE(popup->showRatingPopup(request("google"))) << "one at a time";
  tap(StorePopup::kRateButton);
  EXPECT_TRUE(opened->opened().empty()) << "no page for that store";
  EXPECT_FALSE(popup->isShown());
  EXPECT_TRUE(popup->showRatingPopup(request("google"))) << "shown again once closed";
  // The popup is destroyed while it is still on show.
  popup.reset();
  EXPECT_FALSE(toolkit->exists(StorePopup::kWindow)) << "the popup takes its window with it";
}

TEST_F(StorePopupTest, AHeadlessEngineOnlyRecordsByDefault) {
  StorePopup headless(*toolkit);
  // The cast gives null for another type of opener, so this checks the default that the popup made
  // for itself.
  EXPECT_NE(dynamic_cast<RecordingUrlOpener*>(&headless.opener()), nullptr);
}

}  // namespace
}  // namespace engine
