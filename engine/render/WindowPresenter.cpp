/*
 * Shows a frame by one of two paths, chosen once from the renderer's name. On either path the
 * stage redraws what changed and reports the areas, and nothing is presented when there are none,
 * unless showAll_ asks for it. Without a canvas texture, the second path draws and presents every
 * frame whole.
 */
#include "engine/render/WindowPresenter.h"

#include <cstring>

namespace engine {

WindowPresenter::WindowPresenter(SDL_Window* window, SDL_Renderer* renderer, StageRenderer& stage)
    : window_(window), renderer_(renderer), stage_(stage) {
  SDL_RendererInfo info{};
  retained_ = SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0;
}

void WindowPresenter::invalidate() {
  showAll_ = true;
  stage_.forgetOutput();
}

bool WindowPresenter::present(const Group& root, const LetterboxFit& fit) {
  return retained_ ? presentRetained(root, fit) : presentThroughCanvas(root, fit);
}

bool WindowPresenter::presentRetained(const Group& root, const LetterboxFit& fit) {
  const FrameUpdate update = stage_.update(root, fit);
  if (!update.changed() && !showAll_) return false;
  if (update.whole || showAll_) {
    SDL_RenderPresent(renderer_);
  } else {
    // No present follows on this branch, so the queued drawing has to be flushed into the window's
    // surface before its rectangles are sent.
    SDL_RenderFlush(renderer_);
    SDL_UpdateWindowSurfaceRects(window_, update.areas.data(), static_cast<int>(update.areas.size()));
  }
  showAll_ = false;
  return true;
}

bool WindowPresenter::presentThroughCanvas(const Group& root, const LetterboxFit& fit) {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  if (!ensureCanvas(width, height)) {
    // No texture to keep the frame in: every frame is drawn whole.
    stage_.render(root, fit);
    SDL_RenderPresent(renderer_);
    return true;
  }
  SDL_SetRenderTarget(renderer_, canvas_.get());
  const FrameUpdate update = stage_.update(root, fit);
  // Restored before the early return as well, or later drawing would land in the canvas instead of
  // the window.
  SDL_SetRenderTarget(renderer_, nullptr);
  if (!update.changed() && !showAll_) return false;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderCopy(renderer_, canvas_.get(), nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  showAll_ = false;
  return true;
}

bool WindowPresenter::ensureCanvas(int width, int height) {
  // A failure is remembered with its size: until the size changes, calls return false without
  // trying or logging again.
  if (canvasWidth_ == width && canvasHeight_ == height) return canvas_ != nullptr;
  canvas_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height));
  canvasWidth_ = width;
  canvasHeight_ = height;
  // The new texture holds no earlier frame, so the next update must draw it whole.
  stage_.forgetOutput();
  if (!canvas_) {
    SDL_LogWarn(SDL_LOG_CATEGORY_RENDER, "render: no texture to keep frames in: %s", SDL_GetError());
    return false;
  }
  SDL_SetTextureBlendMode(canvas_.get(), SDL_BLENDMODE_NONE);
  return true;
}

}  // namespace engine
