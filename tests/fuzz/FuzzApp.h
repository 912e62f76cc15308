#pragma once
// The whole app started headless on the shipped resources, in a documents
// folder of its own, for the fuzz targets that drive it.
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>

#include "app/Startup.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/display/Stage.h"
#include "engine/render/RgbaSurface.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/StageRenderer.h"
#include "engine/runtime/Engine.h"
#include "fuzz/Scratch.h"
#include "screens/Scenes.h"

namespace fuzzsupport {

inline constexpr double kFrameMs = 1000.0 / 60;

// The app as a user starts it, with debug lines on so that their paths run too.
struct FuzzApp {
  std::ostringstream console;  // outlives the engine, whose scenes write to it as they go
  std::unique_ptr<engine::Engine> engine;
  nimbrel::AppState* state = nullptr;  // kept alive by the engine

  explicit FuzzApp(const std::filesystem::path& documents, bool freeEdition = true) {
    engine::EngineOptions o;
    o.resourceDir = NIMBREL_RESOURCE_DIR;
    o.documentsDir = documents;
    engine = std::make_unique<engine::Engine>(o, std::make_unique<engine::RecordingAudio>());
    nimbrel::StartupOptions options;
    options.console = &console;
    options.DebugMode = true;
    options.isFreeEdition = freeEdition;
    options.registerScenes = nimbrel::registerAppScenes;
    state = nimbrel::startApp(*engine, options).get();
    settle();
  }

  // Lets transitions and deferred actions finish.
  void settle(double ms = 600) {
    engine->scheduler().advanceBy(ms);
    console.str({});
  }
};

// A small software canvas kept for the whole run, so that images and texts
// are decoded once and each input only pays for drawing.
class Painter {
 public:
  Painter(engine::Engine& engine, int width, int height)
      : engine_(engine),
        surface_(engine::makeRgbaSurface(width, height)),
        renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_.get()) : nullptr) {
    if (renderer_) stage_.emplace(renderer_.get(), engine.files().resourceDir(), engine.fonts());
    scaleX_ = width / engine::kContentWidth;
    scaleY_ = height / engine::kContentHeight;
  }
  void paint() {
    if (stage_) stage_->render(engine_.stage().root(), scaleX_, scaleY_);
  }

 private:
  engine::Engine& engine_;
  engine::SurfacePtr surface_;
  engine::RendererPtr renderer_;
  std::optional<engine::StageRenderer> stage_;
  double scaleX_ = 1;
  double scaleY_ = 1;
};

}  // namespace fuzzsupport
