#pragma once
#include <SDL.h>

#include <vector>

namespace engine {

// The clip rectangles in force on the renderer, innermost last. Each surface
// drawn into (the output, an offscreen texture) opens an unclipped level of
// its own; nested clips within it intersect.
class ClipStack {
 public:
  explicit ClipStack(SDL_Renderer* renderer) : renderer_(renderer) {}

  // Starts over for a new frame on an output of this size.
  void reset(int width, int height);
  void beginSurface(int width, int height);
  // Narrows the clip; false, with nothing pushed, when nothing stays visible.
  bool push(const SDL_Rect& rect);
  // Undoes the latest push or beginSurface.
  void pop();
  // The part of the current surface that drawing can still reach.
  const SDL_Rect& visible() const { return levels_.back().rect; }

 private:
  struct Level {
    SDL_Rect rect;
    bool clipped;
  };
  void apply() const;

  SDL_Renderer* renderer_;
  std::vector<Level> levels_{Level{{0, 0, 0, 0}, false}};
};

}  // namespace engine
