// The app's own screens drawn frame by frame as the desktop draws them, only
// what changed each time, compared with the same frames drawn whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/RgbaSurface.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/StageRenderer.h"
#include "engine/script/Script.h"
#include "engine/script/ScriptRunner.h"
#include "support/HeadlessApp.h"
#include "support/TempDir.h"

namespace {

struct FrameRecord {
  std::string phase;
  std::string scene;
  long redrawnPixels = 0;
  bool compared = false;
  int differingPixels = 0;
};

// Steps frame by frame, keeping one canvas up to date with `update`, and
// every few frames draws the same tree whole on a second canvas to compare.
class FrameByFrameHost : public engine::ScriptHost {
 public:
  explicit FrameByFrameHost(engine::Engine& engine)
      : engine_(engine),
        kept_(engine::makeRgbaSurface(kWidth, kHeight)),
        whole_(engine::makeRgbaSurface(kWidth, kHeight)),
        keptRenderer_(SDL_CreateSoftwareRenderer(kept_.get())),
        wholeRenderer_(SDL_CreateSoftwareRenderer(whole_.get())),
        keptStage_(keptRenderer_.get(), engine.files().resourceDir(), engine.fonts()),
        wholeStage_(wholeRenderer_.get(), engine.files().resourceDir(), engine.fonts()) {}

  engine::Engine& engine() override { return engine_; }
  bool screenshot(const std::filesystem::path&) override { return false; }
  void wait(double ms) override {
    const engine::Micros until = engine_.scheduler().now() + engine::fromMillis(ms);
    while (engine_.scheduler().now() + engine::fromMillis(kFrameMs) <= until) {
      engine_.scheduler().advanceBy(kFrameMs);
      frame();
    }
    engine_.scheduler().advanceTo(until);
  }

  const std::vector<FrameRecord>& frames() const { return frames_; }
  std::string phase;

 private:
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 768;
  static constexpr double kFrameMs = 1000.0 / 60;
  static constexpr int kCompareEvery = 9;

  void frame() {
    FrameRecord record;
    record.phase = phase;
    record.scene = engine_.scenes().currentName();
    const engine::FrameUpdate update = keptStage_.update(engine_.stage().root(), 1, 1);
    SDL_RenderFlush(keptRenderer_.get());
    for (const SDL_Rect& r : update.areas) record.redrawnPixels += static_cast<long>(r.w) * r.h;
    if (frames_.size() % kCompareEvery == 0) {
      wholeStage_.render(engine_.stage().root(), 1, 1);
      SDL_RenderFlush(wholeRenderer_.get());
      record.compared = true;
      record.differingPixels = differing();
    }
    frames_.push_back(record);
  }

  int differing() const {
    int count = 0;
    for (int y = 0; y < kHeight; ++y) {
      const std::uint8_t* a = engine::rgbaRow(kept_.get(), y);
      const std::uint8_t* b = engine::rgbaRow(whole_.get(), y);
      for (int x = 0; x < kWidth * 4; x += 4) {
        if (a[x] != b[x] || a[x + 1] != b[x + 1] || a[x + 2] != b[x + 2]) ++count;
      }
    }
    return count;
  }

  engine::Engine& engine_;
  engine::SurfacePtr kept_;
  engine::SurfacePtr whole_;
  engine::RendererPtr keptRenderer_;
  engine::RendererPtr wholeRenderer_;
  engine::StageRenderer keptStage_;
  engine::StageRenderer wholeStage_;
  std::vector<FrameRecord> frames_;
};

constexpr const char* kLooking = R"(wait 1500
expect-scene mainmenu
tap butHelp
wait 1500
expect-scene help
key Escape
wait 800
expect-scene mainmenu
open-lesson 1ecf1afa-7e10-43bd-a614-bb280d3ed1c7
wait 1500
expect-scene jamsession
tap butLoop
wait 2500
)";

constexpr const char* kDragging = R"(tap butSet
wait 800
drag 512 150 260 420 700
wait 300
drag 260 420 700 300 700
wait 300
)";

TEST(PartialRedrawOfTheScreens, EveryFrameMatchesTheFrameDrawnWholeAndStillScreensDrawNothing) {
  testsupport::TempDir scratch;
  testsupport::HeadlessApp app;
  app.start(scratch.path() / "docs");
  app.engine->scheduler().advanceBy(0);
  FrameByFrameHost host(*app.engine);
  for (const auto& [phase, script] : {std::pair{"looking", kLooking}, {"dragging", kDragging}}) {
    auto parsed = engine::parseScript(script, app.engine->scriptCommandNames());
    ASSERT_TRUE(std::holds_alternative<std::vector<engine::ScriptCommand>>(parsed));
    host.phase = phase;
    std::ostringstream errors;
    const engine::ScriptResult result =
        engine::runScript(std::get<std::vector<engine::ScriptCommand>>(parsed), host, errors);
    ASSERT_EQ(result.exitStatus, 0) << phase << ": " << errors.str();
  }

  // Figures of each scene, while the user only looks, once its way in is over.
  struct SceneFigures {
    int frames = 0;
    int unchanged = 0;
    long redrawn = 0;
  };
  constexpr int kSettlingFrames = 30;
  std::map<std::string, SceneFigures> byScene;
  int framesOnScene = 0;
  for (std::size_t i = 0; i < host.frames().size(); ++i) {
    const FrameRecord& f = host.frames()[i];
    if (f.compared) {
      EXPECT_EQ(f.differingPixels, 0) << "frame " << i << " on " << f.scene;
    }
    framesOnScene = i > 0 && host.frames()[i - 1].scene == f.scene ? framesOnScene + 1 : 0;
    if (framesOnScene < kSettlingFrames || f.phase != "looking") continue;
    SceneFigures& s = byScene[f.scene];
    ++s.frames;
    if (f.redrawnPixels == 0) ++s.unchanged;
    s.redrawn += f.redrawnPixels;
  }
  // Once the help screen has come in, nothing on it moves until it goes out.
  EXPECT_GE(byScene["help"].unchanged, byScene["help"].frames - 2);
  EXPECT_GT(byScene["help"].frames, 0);
  // On the menu only the stars and the music sheet move; on the practice
  // screen the root target, the loop button and the count down.
  for (const char* scene : {"mainmenu", "jamsession"}) {
    const SceneFigures& s = byScene[scene];
    ASSERT_GT(s.frames, 0) << scene;
    EXPECT_LT(static_cast<double>(s.redrawn) / s.frames, 0.1 * 1024 * 768) << scene;
  }
}

}  // namespace
