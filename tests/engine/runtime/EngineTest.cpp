/*
 * Runs a whole engine against a temporary folder, with recorded audio in place of a sound device.
 * The tests choose the pixel density and device model, then look at which image file is picked,
 * what the device reports, and how app events, touches and keys are delivered. Time moves only
 * when a test advances the engine's scheduler, so the middle of a scene transition can be reached
 * exactly. The scene tests register their scenes before going to them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/RecordingAudio.h"
#include "engine/input/Tappable.h"
#include "engine/runtime/Engine.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root / "res/images");
    // The files are empty, since choosing a variant needs just their presence. plain.png has no @2
    // partner, which gives the case where a dense screen must keep the ordinary file.
    for (const char* f : {"images/both.png", "images/both@2.png", "images/plain.png"}) std::ofstream(root / "res" / f);
  }

  // The documents folder is deliberately left for the engine to create; a later test relies on
  // that.
  std::unique_ptr<Engine> make(double ppu, const std::string& model) {
    EngineOptions o;
    o.resourceDir = root / "res";
    o.documentsDir = root / "docs";
    o.pixelsPerContentUnit = ppu;
    o.deviceModel = model;
    o.platformName = "Android";
    return std::make_unique<Engine>(o, std::make_unique<RecordingAudio>());
  }
  testsupport::TempDir root;
};

struct ImageCase {
  double ppu;
  const char* model;
  const char* requested;
  const char* resolved;
};

class HighResolutionRule : public EngineTest, public ::testing::WithParamInterface<ImageCase> {};

// The rule is asked directly and then through a new image, which must keep the requested name
// alongside the resolved one and hold to its 51 x 51 size whichever file is used.
TEST_P(HighResolutionRule, PicksTheAt2VariantOnlyWhenDenseEnoughAndPresent) {
  const auto& c = GetParam();
  auto engine = make(c.ppu, c.model);
  EXPECT_EQ(engine->resolveImage(c.requested), c.resolved);
  auto image = engine->display().newImage(nullptr, c.requested, 51, 51);
  EXPECT_EQ(image->resolvedFile(), c.resolved);
  EXPECT_EQ(image->file(), c.requested);
  EXPECT_EQ(image->contentSize(), (Size{51, 51})) << "the content size does not follow the file";
}

// The cases sit on both sides of each limit. Desktop takes the variant at 1.0 but not at 0.99;
// iPad takes it at 0.8 but not at 0.79. iPad2 at 0.8 keeps the ordinary file, so a model that
// merely begins with iPad does not get the lower limit. The path leading out of the folder comes
// back unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, HighResolutionRule,
                         ::testing::Values(ImageCase{1.0, "Desktop", "images/both.png", "images/both@2.png"},
                                           ImageCase{2.0, "Desktop", "images/both.png", "images/both@2.png"},
                                           ImageCase{0.99, "Desktop", "images/both.png", "images/both.png"},
                                           ImageCase{0.8, "Desktop", "images/both.png", "images/both.png"},
                                           ImageCase{0.8, "iPad", "images/both.png", "images/both@2.png"},
                                           ImageCase{0.8, "iPhone4", "images/both.png", "images/both@2.png"},
                                           ImageCase{0.79, "iPad", "images/both.png", "images/both.png"},
                                           ImageCase{0.8, "iPad2", "images/both.png", "images/both.png"},
                                           ImageCase{2.0, "Desktop", "images/plain.png", "images/plain.png"},
                                           ImageCase{2.0, "Desktop", "../outside.png", "../outside.png"}));

TEST_F(EngineTest, DeviceFactsCanBeSetForTests) {
  auto engine = make(1.0, "Nook Color");
  EXPECT_EQ(engine->device().platformName(), "Android");
  EXPECT_EQ(engine->device().model(), "Nook Color");
  EXPECT_TRUE(fs::is_directory(root / "docs")) << "the documents folder is created when missing";
}

TEST_F(EngineTest, AppEventsReachTheOneHandlerAndItsSceneRequestsApplyAtOnce) {
  auto engine = make(1.0, "Desktop");
  struct Empty : Scene {};
  engine->scenes().registerScene("menu", [] { return std::make_unique<Empty>(); });
  std::vector<AppEvent> seen;
  // The handler borrows the local list and engine, so both must outlive any event delivered to it.
  engine->setAppEventHandler([&](AppEvent e) {
    seen.push_back(e);
    if (e == AppEvent::Resume) engine->scenes().gotoScene("menu");
    if (e == AppEvent::Exit) engine->clearAppEventHandler();  // a handler may unregister itself
  });
  engine->deliver(AppEvent::Suspend);
  engine->deliver(AppEvent::Resume);
  // No time has been advanced since the request, so the scene change cannot have waited for a
  // scheduler step.
  EXPECT_EQ(engine->scenes().currentName(), "menu");
  engine->deliver(AppEvent::Exit);
  // Delivered after the handler removed itself, so it must not show up in the list.
  engine->deliver(AppEvent::Start);
  EXPECT_EQ(seen, (std::vector<AppEvent>{AppEvent::Suspend, AppEvent::Resume, AppEvent::Exit}));
  EXPECT_FALSE(engine->hasAppEventHandler());
}

TEST_F(EngineTest, TouchesAreHeldOffWhileASceneSlidesIn) {
  auto engine = make(1.0, "Desktop");
  int taps = 0;
  // A scene with one tappable rectangle over the whole canvas. Both scenes add to the same
  // counter, so a tap that reached either one during the slide would be noticed.
  struct Tappy : Scene {
    Tappy(Engine& e, int& t) : engine(e), taps(t) {}
    void create(Group& view) override {
      auto r = engine.display().newRect(&view, 1024, 768);
      r->anchorX = r->anchorY = 0;
      makeTappable(*r, {[this] { ++taps; }, nullptr});
    }
    Engine& engine;
    int& taps;
  };
  engine->scenes().registerScene("a", [&] { return std::make_unique<Tappy>(*engine, taps); });
  engine->scenes().registerScene("b", [&] { return std::make_unique<Tappy>(*engine, taps); });
  engine->scenes().gotoScene("a");
  engine->scheduler().advanceBy(0);
  engine->scenes().gotoScene("b", Transition::slideFromRight(200));
  // Halfway through the slide of 200; the later step of 150 brings the total to 250, past its end.
  engine->scheduler().advanceBy(100);
  engine->touchBegan({500, 400});
  engine->touchEnded({500, 400});
  EXPECT_EQ(taps, 0);
  engine->scheduler().advanceBy(150);
  engine->touchBegan({500, 400});
  engine->touchEnded({500, 400});
  // Exactly one: the touch made during the slide was dropped, not kept and replayed afterwards.
  EXPECT_EQ(taps, 1);
}

TEST_F(EngineTest, KeysAreHeldOffWhileASceneSlidesIn) {
  auto engine = make(1.0, "Desktop");
  std::vector<Key> heard;
  const KeyListener listener = engine->keys().add([&](Key key) {
    heard.push_back(key);
    return true;
  });
  engine->scenes().registerScene("a", [] { return std::make_unique<Scene>(); });
  engine->scenes().registerScene("b", [] { return std::make_unique<Scene>(); });
  engine->scenes().gotoScene("a");
  engine->scheduler().advanceBy(0);
  // Pressed with no slide under way, which shows that the listener works before the blocked key is
  // tried.
  engine->keyPressed(Key::Left);
  engine->scenes().gotoScene("b", Transition::slideFromRight(200));
  engine->scheduler().advanceBy(100);
  engine->keyPressed(Key::Escape);
  EXPECT_EQ(heard, (std::vector<Key>{Key::Left}));
  engine->scheduler().advanceBy(150);
  engine->keyPressed(Key::Right);
  // Escape is still absent once the slide is over, so keys pressed during it are discarded rather
  // than queued.
  EXPECT_EQ(heard, (std::vector<Key>{Key::Left, Key::Right}));
}

}  // namespace
}  // namespace engine
