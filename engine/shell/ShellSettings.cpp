#include <SDL.h>

#include "engine/shell/Shell.h"

namespace engine {

std::filesystem::path defaultResourceDir() {
  std::filesystem::path base;
  if (char* path = SDL_GetBasePath()) {
    base = path;
    SDL_free(path);
  }
  return (base / ".." / "resources").lexically_normal();
}

EngineOptions engineOptionsFor(const ShellSettings& settings, bool headless) {
  EngineOptions options;
  options.resourceDir = settings.resourceDir;
  options.documentsDir = settings.documentsDir;
  options.headless = headless;
  return options;
}

}  // namespace engine
