/*
 * Lets the page query the running app through exported C functions. setProbed() stores the engine
 * and window loop in static slots, and each exported function reads its slot anew on every call.
 * While the slot is null they answer with an empty string, 0 or the JSON text null.
 */
#include "engine/web/BrowserProbe.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <string>

#include "engine/data/Json.h"
#include "engine/display/ScrollView.h"
#include "engine/runtime/Engine.h"
#include "engine/script/ScriptRunner.h"
#include "engine/script/StateDump.h"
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

// Whether a stage point on this object is left showing by the scroll views
// and masks around it: a row scrolled out of its list is drawn nowhere.
bool notClipped(const DisplayObject& object, Point p) {
  // The point is on the stage, so it is converted to each ancestor's own coordinates before that
  // ancestor's mask and view box are tested.
  for (const Group* g = object.parent(); g != nullptr; g = g->parent()) {
    const Point local = g->worldTransform().inverted().apply(p);
    if (!g->insideMask(local)) return false;
    const auto* scroll = dynamic_cast<const ScrollView*>(g);
    if (scroll && !scroll->viewBox().contains(local)) return false;
  }
  return true;
}

}  // namespace

// Both pointers are borrowed: set them to null before the objects go away, or later queries would
// read freed memory.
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
  // xy needs room for two doubles and is written only when the result is 1.
  xy[0] = p->x;
  xy[1] = p->y;
  return 1;
}

extern "C" EMSCRIPTEN_KEEPALIVE int engine_web_centre_of_text(const char* text, double* xy) {
  engine::Engine* engine = engine::probed();
  if (!engine || !text) return 0;
  const auto texts = engine->stage().visibleTexts();
  // The last in drawing order lies on top.
  for (auto t = texts.rbegin(); t != texts.rend(); ++t) {
    if ((*t)->text() != text) continue;
    const engine::Point p = (*t)->worldCentre();
    // Only the centre is tested; when the topmost match is clipped there, the search goes on to
    // matches beneath it.
    if (!engine::notClipped(**t, p)) continue;
    xy[0] = p.x;
    xy[1] = p.y;
    return 1;
  }
  return 0;
}

// Unlike the centre lookup, this does not test clipping, so a text whose centre lookup gives 0 may
// still count here.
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

extern "C" EMSCRIPTEN_KEEPALIVE const char* engine_web_state_dump() {
  // Static so the returned pointer outlives the call; the next dump overwrites it, so the caller
  // must copy the text first.
  static std::string text;
  engine::Engine* engine = engine::probed();
  text = engine ? engine::writeJson(engine::dumpState(*engine)) : "null";
  return text.c_str();
}
