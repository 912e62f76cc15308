#pragma once
#include <SDL.h>

#include "engine/display/Group.h"
#include "engine/display/LetterboxFit.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/StageRenderer.h"

namespace engine {

// Shows frames in a window, drawing only what changed since the frame shown
// last, and nothing at all when nothing did.
//
// A software renderer draws straight into the window's surface, which keeps
// its pixels from frame to frame, and only the changed rectangles are sent to
// the screen. A GPU's back buffer holds nothing certain after a present, so
// the frame is kept in a texture of the window's size, updated there and
// copied out whole.
class WindowPresenter {
 public:
  WindowPresenter(SDL_Window* window, SDL_Renderer* renderer, StageRenderer& stage);

  // Brings the window up to date with the tree; false when nothing changed,
  // so nothing was drawn or shown.
  bool present(const Group& root, const LetterboxFit& fit);
  // The window's pixels are gone (resized, uncovered, a lost device): the
  // next present draws and shows everything.
  void invalidate();

  bool drawsIntoWindow() const { return retained_; }

 private:
  bool presentRetained(const Group& root, const LetterboxFit& fit);
  bool presentThroughCanvas(const Group& root, const LetterboxFit& fit);
  bool ensureCanvas(int width, int height);

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  StageRenderer& stage_;
  bool retained_ = false;
  bool showAll_ = true;
  TexturePtr canvas_;
  int canvasWidth_ = 0;
  int canvasHeight_ = 0;
};

}  // namespace engine
