/*
 * Draws a scene two ways on one renderer, so that a frame built up by updates can be compared with
 * one drawn from nothing. Each way has its own texture and its own stage, and drawing one whole
 * leaves the other's state alone. The constructor stops at the first step that fails, so callers
 * must check ready() before they draw or read. Drawing and reading both set the render target and
 * put the default one back.
 */
#pragma once
// A GPU renderer (SDL's OpenGL or OpenGL ES 2) on SDL's offscreen video
// driver, which needs no display, drawing into textures that are read back:
// one kept from frame to frame as the desktop keeps its frame, one drawn whole.
#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/render/RgbaSurface.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/StageRenderer.h"

namespace engine::rendertest {

class GpuCanvas {
 public:
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 768;

  GpuCanvas(const char* driver, const std::filesystem::path& resources, FontLibrary& fonts) {
    // Over the dummy driver that the tests are otherwise run with.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // Override priority matters for both hints: a lower one gives way to an environment variable
    // of the same name.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, driver, SDL_HINT_OVERRIDE);
    video_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!video_) return;
    window_ = SDL_CreateWindow("gpu", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!window_) return;
    renderer_.reset(SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
    SDL_RendererInfo info{};
    // The hint is a wish, and SDL may fall back to another renderer. Comparing the name keeps a
    // test from running on a driver it did not ask for.
    if (!renderer_ || SDL_GetRendererInfo(renderer_.get(), &info) != 0 || std::strcmp(info.name, driver) != 0) return;
    kept_.reset(
        SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight));
    whole_.reset(
        SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight));
    if (!kept_ || !whole_) return;
    keptStage_ = std::make_unique<StageRenderer>(renderer_.get(), resources, fonts);
    wholeStage_ = std::make_unique<StageRenderer>(renderer_.get(), resources, fonts);
  }
  // Stages go before the renderer they draw with, textures before the renderer that made them, and
  // the renderer before its window. Left to the members' own destructors, these would be released
  // after the window and the video subsystem had gone.
  ~GpuCanvas() {
    keptStage_.reset();
    wholeStage_.reset();
    kept_.reset();
    whole_.reset();
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  GpuCanvas(const GpuCanvas&) = delete;
  GpuCanvas& operator=(const GpuCanvas&) = delete;

  // The stages are made last, so a kept stage means that all the earlier steps worked.
  bool ready() const { return keptStage_ != nullptr; }

  // Draws over what earlier calls left in the kept texture, which is not cleared here.
  FrameUpdate update(const Group& root) {
    SDL_SetRenderTarget(renderer_.get(), kept_.get());
    FrameUpdate update = keptStage_->update(root, 1, 1);
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    return update;
  }
  void drawWholeOnKept(const Group& root) {
    SDL_SetRenderTarget(renderer_.get(), kept_.get());
    keptStage_->render(root, 1, 1);
    SDL_SetRenderTarget(renderer_.get(), nullptr);
  }
  SurfacePtr kept() { return read(kept_.get()); }
  SurfacePtr drawnWhole(const Group& root) {
    SDL_SetRenderTarget(renderer_.get(), whole_.get());
    wholeStage_->render(root, 1, 1);
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    return read(whole_.get());
  }
  std::uint64_t offscreenDraws() const { return keptStage_->offscreenDrawCount(); }

 private:
  // SDL reads pixels from the current target, so the texture has to be the target first.
  SurfacePtr read(SDL_Texture* texture) {
    SurfacePtr out = makeRgbaSurface(kWidth, kHeight);
    SDL_SetRenderTarget(renderer_.get(), texture);
    SDL_RenderReadPixels(renderer_.get(), nullptr, kRgbaFormat, out->pixels, out->pitch);
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    return out;
  }

  bool video_ = false;
  SDL_Window* window_ = nullptr;
  RendererPtr renderer_;
  TexturePtr kept_;
  TexturePtr whole_;
  std::unique_ptr<StageRenderer> keptStage_;
  std::unique_ptr<StageRenderer> wholeStage_;
};

}  // namespace engine::rendertest
