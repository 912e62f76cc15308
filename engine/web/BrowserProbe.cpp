#include "engine/web/BrowserProbe.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/script/ScriptRunner.h"
#include "engine/shell/WindowLoop.h"

namespace engine {

namespace {

Engine*& probed() {
  static Engine* engine = nullptr;
  return engine;
}

const WindowLoop*& probedLoop() {
  static const WindowLoop* loop = nullptr;
  return loop;
}

}  // namespace

void setProbed(Engine* engine, const WindowLoop* loop) {
  probed() = engine;
  probedLoop() = loop;
}

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE const char* engine_web_scene() {
  engine::Engine* engine = engine::probed();
  return engine ? engine->scenes().currentName().c_str() : "";
}

extern "C" EMSCRIPTEN_KEEPALIVE int engine_web_centre_of(const char* name, double* xy) {
  engine::Engine* engine = engine::probed();
  if (!engine || !name) return 0;
  const auto p = engine::centreOfNamed(*engine, name);
  if (!p) return 0;
  xy[0] = p->x;
  xy[1] = p->y;
  return 1;
}

extern "C" EMSCRIPTEN_KEEPALIVE int engine_web_shows_text(const char* text) {
  engine::Engine* engine = engine::probed();
  if (!engine || !text) return 0;
  const auto texts = engine->stage().visibleTexts();
  return std::any_of(texts.begin(), texts.end(), [text](const auto& t) { return t->text() == text; }) ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE int engine_web_suspended() {
  const engine::WindowLoop* loop = engine::probedLoop();
  return loop && loop->suspended() ? 1 : 0;
}
