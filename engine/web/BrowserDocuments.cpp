/*
 * Keeps the ready callback in a static slot while the page mounts the folder, because the exported
 * function that reports completion takes no arguments.
 */
#include "engine/web/BrowserDocuments.h"

#include <utility>

#include "engine/web/BrowserGlue.h"

namespace engine {

namespace {

std::function<void()>& pendingReady() {
  static std::function<void()> ready;
  return ready;
}

}  // namespace

void mountDocuments(const std::filesystem::path& folder, std::function<void()> ready) {
  pendingReady() = std::move(ready);
  engine_web_mount_documents(folder.string().c_str());
}

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void engine_web_documents_ready() {
  // Emptied before the call, so a repeated report does nothing.
  auto ready = std::exchange(engine::pendingReady(), nullptr);
  if (ready) ready();
}
