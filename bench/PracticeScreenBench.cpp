// The practice screen: opening a lesson, stepping, and drawing one frame.
#include <benchmark/benchmark.h>

#include "engine/render/Screenshot.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/StageRenderer.h"
#include "session/JamSessionScene.h"
#include "support/HeadlessApp.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kGuitarCMajor = "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7";

// A headless app on the shipped resources with the guitar's C Major open.
struct OpenLesson : testsupport::HeadlessApp {
  OpenLesson() {
    start(scratch / "docs");
    engine->scheduler().advanceBy(300);
    state->AppIDCode = kGuitarCMajor;
    state->LessonType = "System";
    state->SelectedInstrument = nimbrel::Instrument::Guitar;
    state->settings.ShowIntervals = true;
    engine->scenes().gotoScene("jamsession");
    engine->scheduler().advanceBy(0);
  }
  ~OpenLesson() { engine.reset(); }
  nimbrel::JamSessionScene& scene() {
    return *static_cast<nimbrel::JamSessionScene*>(engine->scenes().scene("jamsession"));
  }
  testsupport::TempDir scratch;
};

void LoadLessonAndDrawFirstPosition(benchmark::State& st) {
  OpenLesson app;
  auto& scene = app.scene();
  nimbrel::SessionState session;
  for (auto _ : st) {
    nimbrel::loadSelectedLesson(*app.state, session, scene, std::string(kGuitarCMajor) + ".xml", "System");
    benchmark::DoNotOptimize(session.positionCount);
  }
}
BENCHMARK(LoadLessonAndDrawFirstPosition)->Unit(benchmark::kMicrosecond);

void DrawNextPosition(benchmark::State& st) {
  OpenLesson app;
  auto& scene = app.scene();
  int position = 1;
  for (auto _ : st) {
    position = nimbrel::nextPosition(position, scene.session().positionCount);
    scene.drawPosition(position);
  }
}
BENCHMARK(DrawNextPosition)->Unit(benchmark::kMicrosecond);

// A frame as the running app draws it: textures and composed masks are
// kept from frame to frame.
void RenderOneFrameInSoftware(benchmark::State& st) {
  OpenLesson app;
  engine::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_RGBA32));
  engine::RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
  engine::StageRenderer stage(renderer.get(), NIMBREL_RESOURCE_DIR, app.engine->fonts());
  stage.render(app.engine->stage().root(), 1, 1);
  for (auto _ : st) {
    stage.render(app.engine->stage().root(), 1, 1);
    app.engine->scheduler().advanceBy(1000.0 / 60);  // the root target turns
  }
}
BENCHMARK(RenderOneFrameInSoftware)->Unit(benchmark::kMillisecond);

// A frame as the desktop draws it: only what changed since the last frame
// (the turning root target) is drawn again.
void UpdateOneFrameInSoftware(benchmark::State& st) {
  OpenLesson app;
  engine::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_RGBA32));
  engine::RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
  engine::StageRenderer stage(renderer.get(), NIMBREL_RESOURCE_DIR, app.engine->fonts());
  stage.update(app.engine->stage().root(), 1, 1);
  long redrawn = 0;
  for (auto _ : st) {
    app.engine->scheduler().advanceBy(1000.0 / 60);
    const engine::FrameUpdate update = stage.update(app.engine->stage().root(), 1, 1);
    SDL_RenderFlush(renderer.get());
    for (const SDL_Rect& r : update.areas) redrawn += static_cast<long>(r.w) * r.h;
  }
  st.counters["redrawn_share"] =
      benchmark::Counter(static_cast<double>(redrawn) / (1024.0 * 768.0), benchmark::Counter::kAvgIterations);
}
BENCHMARK(UpdateOneFrameInSoftware)->Unit(benchmark::kMillisecond);

// A frame where nothing moved: the tree is walked and compared, nothing drawn.
void UpdateUnchangedFrame(benchmark::State& st) {
  OpenLesson app;
  engine::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_RGBA32));
  engine::RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
  engine::StageRenderer stage(renderer.get(), NIMBREL_RESOURCE_DIR, app.engine->fonts());
  stage.update(app.engine->stage().root(), 1, 1);
  for (auto _ : st) benchmark::DoNotOptimize(stage.update(app.engine->stage().root(), 1, 1).changed());
}
BENCHMARK(UpdateUnchangedFrame)->Unit(benchmark::kMicrosecond);

// The first frame, which loads and decodes every image.
void RenderFirstFrameInSoftware(benchmark::State& st) {
  OpenLesson app;
  for (auto _ : st) {
    auto surface =
        engine::renderToSurface(app.engine->stage().root(), NIMBREL_RESOURCE_DIR, app.engine->fonts(), 1024, 768);
    benchmark::DoNotOptimize(surface.get());
  }
}
BENCHMARK(RenderFirstFrameInSoftware)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
