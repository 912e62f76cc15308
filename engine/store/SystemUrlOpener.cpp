/*
 * Passes a URL to SDL, turning its zero for success into true and logging SDL's reason on failure.
 */
#include "engine/store/SystemUrlOpener.h"

#include <SDL.h>

namespace engine {

bool SystemUrlOpener::open(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "store: cannot open %s: %s", url.c_str(), SDL_GetError());
  return false;
}

}  // namespace engine
