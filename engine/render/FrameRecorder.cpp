/*
 * Draws the stage into an in-memory surface with SDL's software renderer and saves it as numbered
 * JPEG files. The constructor builds surface, renderer and stage in that order, each needing the
 * one before; if a step fails, ready_ stays false and writeFrame refuses to run.
 */
#include "engine/render/FrameRecorder.h"

#include <cstdio>

#include "engine/display/Stage.h"
#include "engine/files/FileIO.h"
#include "engine/render/ImageEncoding.h"
#include "engine/render/RgbaSurface.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/StageRenderer.h"

namespace engine {

struct FrameRecorder::Output {
  // Members are destroyed in reverse order, so the surface outlives the renderer drawing on it.
  SurfacePtr surface;
  RendererPtr renderer;
  std::unique_ptr<StageRenderer> stage;
};

FrameRecorder::FrameRecorder(std::filesystem::path folder, std::filesystem::path resourceDir, FontLibrary& fonts)
    : folder_(std::move(folder)), out_(std::make_unique<Output>()) {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  out_->surface = makeRgbaSurface(kWidth, kHeight);
  if (!out_->surface) return;
  out_->renderer.reset(SDL_CreateSoftwareRenderer(out_->surface.get()));
  if (!out_->renderer) return;
  out_->stage = std::make_unique<StageRenderer>(out_->renderer.get(), std::move(resourceDir), fonts);
  ready_ = std::filesystem::is_directory(folder_, ec);
}

FrameRecorder::~FrameRecorder() = default;

bool FrameRecorder::writeFrame(const Group& root) {
  if (!ready_) return false;
  out_->stage->render(root, kWidth / kContentWidth, kHeight / kContentHeight);
  // SDL may queue drawing commands; the flush puts them into the surface before the encoder reads
  // it.
  SDL_RenderFlush(out_->renderer.get());
  char name[32];
  std::snprintf(name, sizeof name, "frame%05d.jpg", frames_ + 1);
  const auto jpeg = encodeJpeg(out_->surface.get(), 90);
  if (!jpeg || !writeFileAtomic(folder_ / name, *jpeg)) return false;
  ++frames_;
  return true;
}

}  // namespace engine
