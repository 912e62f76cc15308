/*
 * Pairs each successful TTF_Init with one TTF_Quit; a failed one is logged and not undone.
 */
#include "engine/text/TtfSession.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace engine {

TtfSession::TtfSession() : ok_(TTF_Init() == 0) {
  if (!ok_) SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "fonts: TTF_Init failed: %s", TTF_GetError());
}

TtfSession::~TtfSession() {
  if (ok_) TTF_Quit();
}

}  // namespace engine
