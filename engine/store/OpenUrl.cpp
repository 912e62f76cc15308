/*
 * Chooses an opener by whether the engine is headless, and notes each address with the engine
 * before trying to open it, so failures are listed too.
 */
#include "engine/store/OpenUrl.h"

#include "engine/runtime/Engine.h"
#include "engine/store/RecordingUrlOpener.h"
#include "engine/store/SystemUrlOpener.h"

namespace engine {

std::unique_ptr<UrlOpener> defaultUrlOpener(const Engine& engine) {
  if (engine.isHeadless()) return std::make_unique<RecordingUrlOpener>();
  return std::make_unique<SystemUrlOpener>();
}

bool openUrl(Engine& engine, UrlOpener& opener, const std::string& url) {
  engine.noteOpenedUrl(url);
  return opener.open(url);
}

}  // namespace engine
