// The main menu: a full-screen background picture under the instrument
// buttons, drawn frame after frame as the running app draws it.
#include <benchmark/benchmark.h>

#include "engine/render/RgbaSurface.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/StageRenderer.h"
#include "support/HeadlessApp.h"
#include "support/TempDir.h"

namespace {

struct Menu : testsupport::HeadlessApp {
  Menu() {
    start(scratch / "docs");
    engine->scheduler().advanceBy(500);
  }
  ~Menu() { engine.reset(); }
  testsupport::TempDir scratch;
};

// Textures are kept from frame to frame; `range(0)` is the output width, at 4:3.
void RenderMenuFrameInSoftware(benchmark::State& st) {
  Menu app;
  const int width = static_cast<int>(st.range(0));
  const int height = width * 3 / 4;
  engine::SurfacePtr surface = engine::makeRgbaSurface(width, height);
  engine::RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
  engine::StageRenderer stage(renderer.get(), NIMBREL_RESOURCE_DIR, app.engine->fonts());
  const double scale = width / engine::kContentWidth;
  stage.render(app.engine->stage().root(), scale, scale);
  for (auto _ : st) {
    stage.render(app.engine->stage().root(), scale, scale);
    app.engine->scheduler().advanceBy(1000.0 / 60);
  }
}
BENCHMARK(RenderMenuFrameInSoftware)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
