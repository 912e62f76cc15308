/*
 * Keeps the renderer's clip rectangle in step with a stack of nested ones: pushes and pops change
 * the levels, then apply() hands the top one to SDL.
 */
#include "engine/render/ClipStack.h"

namespace engine {

void ClipStack::reset(int width, int height) {
  levels_.clear();
  beginSurface(width, height);
}

void ClipStack::beginSurface(int width, int height) {
  levels_.push_back({{0, 0, width, height}, false});
  apply();
}

bool ClipStack::push(const SDL_Rect& rect) {
  SDL_Rect narrowed;
  if (!SDL_IntersectRect(&levels_.back().rect, &rect, &narrowed)) return false;
  levels_.push_back({narrowed, true});
  apply();
  return true;
}

void ClipStack::pop() {
  // The bottom level stays, because visible() and push() read back().
  if (levels_.size() > 1) levels_.pop_back();
  apply();
}

void ClipStack::apply() const {
  const Level& top = levels_.back();
  SDL_RenderSetClipRect(renderer_, top.clipped ? &top.rect : nullptr);
}

}  // namespace engine
