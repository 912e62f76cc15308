/*
 * Keeps an engine in step with the real clock and an SDL window. Each step hands waiting events to
 * the engine, advances the scheduler and presents the stage if needsDraw_ was set, by the
 * scheduler's draw hook or by an event. Between steps, runOnce sleeps until the next frame or the
 * next event. The left mouse button acts as a single touch, and mouseDown_ marks that touch as in
 * progress.
 */
#include "engine/shell/WindowLoop.h"

#include <algorithm>

#include "engine/render/Screenshot.h"

namespace engine {

namespace {

// The keys the engine knows, from SDL's; SDLK_AC_BACK is Android's back button.
std::optional<Key> keyOf(SDL_Keycode code) {
  switch (code) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_AC_BACK: return Key::Back;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_SPACE: return Key::Space;
    case SDLK_F11: return Key::F11;
    default: return std::nullopt;
  }
}

}  // namespace

WindowLoop::WindowLoop(Engine& engine, SDL_Window* window, SDL_Renderer* renderer)
    : engine_(engine),
      window_(window),
      renderer_(renderer),
      stageRenderer_(renderer, engine.files().resourceDir(), engine.fonts()),
      presenter_(window, renderer, stageRenderer_),
      startCounter_(SDL_GetPerformanceCounter()) {
  // The hook holds a bare pointer to this loop, so the destructor has to clear it, and the engine
  // must outlive the loop.
  engine_.scheduler().setDrawHook([this] { needsDraw_ = true; });
}

WindowLoop::~WindowLoop() { engine_.scheduler().setDrawHook(nullptr); }

void WindowLoop::wait(double ms) {
  // Steps go on during the wait, so input and drawing still work, and a quit request ends it
  // early. The deadline is also the limit of each step, so advanceTo is not given a later time.
  const Micros until = realNow() + fromMillis(ms);
  while (!engine_.quitRequested() && realNow() < until) runOnce(until);
}

bool WindowLoop::screenshot(const std::filesystem::path& file) {
  return writeScreenshot(engine_.stage().root(), engine_.files().resourceDir(), engine_.fonts(), file);
}

void WindowLoop::runUntilQuit() {
  while (!engine_.quitRequested()) runOnce(std::nullopt);
}

Micros WindowLoop::realNow() const {
  const auto ticks = SDL_GetPerformanceCounter() - startCounter_;
  // Gives microseconds since construction: at 10,000,000 ticks a second, 25,000 ticks make 2,500.
  // Multiplying as double avoids integer overflow on long runs.
  return static_cast<Micros>(static_cast<double>(ticks) * 1e6 / static_cast<double>(SDL_GetPerformanceFrequency()));
}

void WindowLoop::step(std::optional<Micros> limit) {
  pollEvents();
  Micros now = realNow();
  if (limit) now = std::min(now, *limit);
  // After a long stall (a debugger, a dragged window) skip the lost frames
  // instead of replaying them all.
  if (now - engine_.scheduler().now() > 500'000) engine_.scheduler().skipToNextFrame();
  engine_.scheduler().advanceTo(now);
  // While suspended the flag stays set, so the change is drawn by the first step after resuming.
  if (needsDraw_ && !suspended_) {
    // Cleared before presenting, so that a draw asked for meanwhile is kept for the next step.
    needsDraw_ = false;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const LetterboxFit fit = fitCanvas(w, h, kContentWidth, kContentHeight);
    // Set again at each draw, since the window may have changed size or pixel density.
    engine_.device().setPixelsPerContentUnit(fit.scale);
    Engine::FrameCounts& counts = engine_.frameCounts();
    if (presenter_.present(engine_.stage().root(), fit)) {
      ++counts.presented;
    } else {
      ++counts.unchanged;
    }
  }
}

void WindowLoop::runOnce(std::optional<Micros> limit) {
  step(limit);
  const Micros next = frameTime(engine_.scheduler().frameIndex());
  const Micros sleep = next - realNow();
  // Rounded up: waking early would spin on the event queue until the frame
  // is due. Input ends the wait at once.
  if (sleep > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>((sleep + 999) / 1000));
}

// Mouse positions are in window units, which differ from the renderer's
// pixels on high-density screens; the fit is the same shape in both.
LetterboxFit WindowLoop::windowFit() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return fitCanvas(w, h, kContentWidth, kContentHeight);
}

std::optional<Point> WindowLoop::canvasPointAt(int x, int y) const {
  return windowFit().canvasPointAt({double(x), double(y)});
}

// Unlike canvasPointAt this gives a point for positions on the bars too, so a drag that leaves the
// canvas can still be followed and ended.
Point WindowLoop::toCanvas(int x, int y) const { return windowFit().toCanvas({double(x), double(y)}); }

void WindowLoop::suspend() {
  // Minimising and entering the background both lead here; the flag lets through just the first
  // until a resume.
  if (suspended_) return;
  suspended_ = true;
  engine_.deliver(AppEvent::Suspend);
}

void WindowLoop::resume() {
  if (!suspended_) return;
  suspended_ = false;
  engine_.deliver(AppEvent::Resume);
}

void WindowLoop::pollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
}

void WindowLoop::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      // Exit is delivered before the quit is requested; the loops look at that request only
      // between steps, so the current step still finishes.
      engine_.deliver(AppEvent::Exit);
      engine_.requestQuit();
      break;
    case SDL_APP_WILLENTERBACKGROUND: suspend(); break;
    case SDL_APP_DIDENTERFOREGROUND: resume(); break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) suspend();
      if (e.window.event == SDL_WINDOWEVENT_RESTORED) resume();
      // The release may go to another window, so the touch is cancelled now; with mouseDown_
      // cleared, later moves and a late release are ignored.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseDown_) {
        mouseDown_ = false;
        engine_.touch().cancelAll(engine_.scheduler().now());
      }
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) {
        presenter_.invalidate();
      }
      needsDraw_ = true;
      break;
    // What was drawn into render targets is lost here, so the presenter must start afresh.
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      presenter_.invalidate();
      needsDraw_ = true;
      break;
    case SDL_KEYDOWN:
      // A held key acts once.
      if (auto key = keyOf(e.key.keysym.sym); key && e.key.repeat == 0) engine_.keyPressed(*key);
      break;
    case SDL_MOUSEBUTTONDOWN:
      // A press on the bars touches nothing.
      if (e.button.button != SDL_BUTTON_LEFT) break;
      // Only a press that lands on the canvas sets mouseDown_, and moves and releases count only
      // while it is set.
      if (const auto p = canvasPointAt(e.button.x, e.button.y)) {
        mouseDown_ = true;
        engine_.touchBegan(*p);
      }
      break;
    case SDL_MOUSEMOTION:
      if (mouseDown_) engine_.touchMoved(toCanvas(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
        mouseDown_ = false;
        engine_.touchEnded(toCanvas(e.button.x, e.button.y));
      }
      break;
    default: break;
  }
}

}  // namespace engine
