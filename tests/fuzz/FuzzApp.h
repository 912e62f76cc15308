#pragma once
// The whole app started headless on the shipped resources, in a documents
// folder of its own, for the fuzz targets that drive it.
#include <filesystem>
#include <optional>

#include "engine/display/Stage.h"
#include "engine/render/RgbaSurface.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/StageRenderer.h"
#include "engine/runtime/Engine.h"
#include "support/HeadlessApp.h"

namespace fuzzsupport {

inline constexpr double kFrameMs = 1000.0 / 60;

// The app as a user starts it, with debug lines on so that their paths run too.
struct FuzzApp : testsupport::HeadlessApp {
  explicit FuzzApp(const std::filesystem::path& documents, bool freeEdition = true) {
    start(documents, [freeEdition](nimbrel::StartupOptions& options) {
      options.DebugMode = true;
      options.isFreeEdition = freeEdition;
    });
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
