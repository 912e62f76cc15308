#include <SDL.h>

#include <iostream>
#include <memory>
#include <optional>

#include "engine/audio/RecordingAudio.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/display/LetterboxFit.h"
#include "engine/files/InstanceLock.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/StageRenderer.h"
#include "engine/render/WindowPresenter.h"
#include "engine/script/ScriptRunner.h"
#include "engine/shell/Shell.h"
#include "engine/shell/WindowSize.h"
#include "engine/video/MpvVideoPlayer.h"

namespace engine {

namespace {

struct SdlVideo {
  bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  ~SdlVideo() {
    if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
};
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

struct WindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

// Feeds the engine real time and the window's input, and draws every frame.
class DesktopLoop : public ScriptHost {
 public:
  DesktopLoop(Engine& engine, SDL_Window* window, SDL_Renderer* renderer)
      : engine_(engine),
        window_(window),
        renderer_(renderer),
        stageRenderer_(renderer, engine.files().resourceDir(), engine.fonts()),
        presenter_(window, renderer, stageRenderer_),
        startCounter_(SDL_GetPerformanceCounter()) {
    engine_.scheduler().setDrawHook([this] { needsDraw_ = true; });
  }
  ~DesktopLoop() override { engine_.scheduler().setDrawHook(nullptr); }

  Engine& engine() override { return engine_; }

  void wait(double ms) override {
    const Micros until = realNow() + fromMillis(ms);
    while (!engine_.quitRequested() && realNow() < until) runOnce(until);
  }

  bool screenshot(const std::filesystem::path& file) override {
    return writeScreenshot(engine_.stage().root(), engine_.files().resourceDir(), engine_.fonts(), file);
  }

  bool drawsIntoWindow() const { return presenter_.drawsIntoWindow(); }

  void runUntilQuit() {
    while (!engine_.quitRequested()) runOnce(std::nullopt);
  }

 private:
  Micros realNow() const {
    const auto ticks = SDL_GetPerformanceCounter() - startCounter_;
    return static_cast<Micros>(static_cast<double>(ticks) * 1e6 / static_cast<double>(SDL_GetPerformanceFrequency()));
  }

  void runOnce(std::optional<Micros> limit) {
    pollEvents();
    Micros now = realNow();
    if (limit) now = std::min(now, *limit);
    // After a long stall (a debugger, a dragged window) skip the lost frames
    // instead of replaying them all.
    if (now - engine_.scheduler().now() > 500'000) engine_.scheduler().skipToNextFrame();
    engine_.scheduler().advanceTo(now);
    if (needsDraw_ && !suspended_) {
      needsDraw_ = false;
      int w = 0, h = 0;
      SDL_GetRendererOutputSize(renderer_, &w, &h);
      const LetterboxFit fit = fitCanvas(w, h, kContentWidth, kContentHeight);
      engine_.device().setPixelsPerContentUnit(fit.scale);
      Engine::FrameCounts& counts = engine_.frameCounts();
      if (presenter_.present(engine_.stage().root(), fit)) {
        ++counts.presented;
      } else {
        ++counts.unchanged;
      }
    }
    const Micros next = frameTime(engine_.scheduler().frameIndex());
    const Micros sleep = next - realNow();
    // Rounded up: waking early would spin on the event queue until the frame
    // is due. Input ends the wait at once.
    if (sleep > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>((sleep + 999) / 1000));
  }

  // Mouse positions are in window units, which differ from the renderer's
  // pixels on high-density screens; the fit is the same shape in both.
  LetterboxFit windowFit() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return fitCanvas(w, h, kContentWidth, kContentHeight);
  }
  std::optional<Point> canvasPointAt(int x, int y) const { return windowFit().canvasPointAt({double(x), double(y)}); }
  Point toCanvas(int x, int y) const { return windowFit().toCanvas({double(x), double(y)}); }

  void suspend() {
    if (suspended_) return;
    suspended_ = true;
    engine_.deliver(AppEvent::Suspend);
  }
  void resume() {
    if (!suspended_) return;
    suspended_ = false;
    engine_.deliver(AppEvent::Resume);
  }

  void pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          engine_.deliver(AppEvent::Exit);
          engine_.requestQuit();
          break;
        case SDL_APP_WILLENTERBACKGROUND: suspend(); break;
        case SDL_APP_DIDENTERFOREGROUND: resume(); break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) suspend();
          if (e.window.event == SDL_WINDOWEVENT_RESTORED) resume();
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
  }

  Engine& engine_;
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  StageRenderer stageRenderer_;
  WindowPresenter presenter_;
  Uint64 startCounter_;
  bool needsDraw_ = true;
  bool suspended_ = false;
  bool mouseDown_ = false;
};

// Without a size asked for, the window fits the screen it opens on, title
// bar included.
void fitWindowToScreen(SDL_Window* window) {
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  // Window managers tell the frame only once a window is shown; until then
  // allow for a usual title bar.
  constexpr int kAssumedTitleBar = 40;
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0 || top <= 0) top = kAssumedTitleBar;
  left = std::max(0, left);
  right = std::max(0, right);
  bottom = std::max(0, bottom);
  const WindowSize size = defaultWindowSize(usable.w - left - right, usable.h - bottom, top);
  SDL_SetWindowSize(window, size.width, size.height);
  SDL_SetWindowPosition(window, usable.x + left + std::max(0, (usable.w - left - right - size.width) / 2),
                        usable.y + top + std::max(0, (usable.h - top - bottom - size.height) / 2));
}

}  // namespace

int runDesktop(const ShellSettings& settings, const AppStarter& starter, std::ostream& errors) {
  // One window per documents folder. Where no lock file can be made the
  // folder takes no writes either, so the app runs as it would without.
  std::optional<InstanceLock> lock;
  if (!settings.documentsDir.empty()) {
    std::error_code ignored;
    std::filesystem::create_directories(settings.documentsDir, ignored);
    lock.emplace(settings.documentsDir, settings.identity.name);
    if (lock->state() == InstanceLockState::HeldByAnother) {
      errors << settings.identity.name << ": already running on " << settings.documentsDir.string() << "\n";
      return kExitAlreadyRunning;
    }
  }
  SdlVideo video;
  if (!video.ok) {
    errors << settings.identity.name << ": cannot open a window (" << SDL_GetError() << "); use --headless\n";
    return 1;
  }
  const CommandLine& cl = settings.commandLine;
  const bool fitToScreen = !cl.windowSizeGiven && !cl.fullscreen;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (cl.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (fitToScreen) flags |= SDL_WINDOW_HIDDEN;
  std::unique_ptr<SDL_Window, WindowDeleter> window(SDL_CreateWindow(settings.identity.windowTitle.c_str(),
                                                                     SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                                                     cl.windowWidth, cl.windowHeight, flags));
  if (!window) {
    errors << settings.identity.name << ": cannot open a window (" << SDL_GetError() << "); use --headless\n";
    return 1;
  }
  if (fitToScreen) {
    fitWindowToScreen(window.get());
    SDL_ShowWindow(window.get());
  }
  // Where the software renderer draws, its window surface goes straight to
  // the window system, so that a changed rectangle is all that is sent; by
  // default SDL would upload the whole surface to OpenGL for every frame.
  // A setting in the environment still wins.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  RendererPtr renderer(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED));
  if (!renderer) renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer) {
    errors << settings.identity.name << ": cannot draw into the window (" << SDL_GetError() << ")\n";
    return 1;
  }
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer.get(), &outW, &outH);

  std::unique_ptr<AudioBackend> audio = SdlMixerAudio::open();
  if (!audio) {
    errors << settings.identity.name << ": no audio device; playing silently\n";
    audio = std::make_unique<RecordingAudio>();
  }
  EngineOptions options = engineOptionsFor(settings, false);
  options.pixelsPerContentUnit = fitCanvas(outW, outH, kContentWidth, kContentHeight).scale;
  int status = 0;
  {
    Engine engine(std::move(options), std::move(audio));
    DesktopLoop loop(engine, window.get(), renderer.get());
    const char* windowSystem = SDL_GetCurrentVideoDriver();
    engine.setVideoPlayer(std::make_unique<MpvVideoPlayer>(engine.scheduler(), windowSystem ? windowSystem : ""));
    if (starter) starter(engine);
    if (std::ostream* log = engine.debugLog()) {
      SDL_RendererInfo info{};
      if (SDL_GetRendererInfo(renderer.get(), &info) == 0 && info.name) {
        *log << "render: drawing with SDL's " << info.name << " renderer"
             << (loop.drawsIntoWindow() ? ", straight into the window\n" : ", through a kept frame\n");
      }
    }
    // Last in the chain: F11 switches between the window and the full screen.
    const KeyListener fullScreenKey = engine.keys().add([w = window.get()](Key key) {
      if (key != Key::F11) return false;
      const bool full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
      SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      return true;
    });
    std::optional<std::vector<ScriptCommand>> script;
    if (settings.script) {
      script = parseScriptSource(*settings.script, engine.scriptCommandNames(), settings.identity.name, errors);
      if (!script) return 2;
    }
    engine.deliver(AppEvent::Start);
    if (script) {
      status = runScript(*script, loop, errors).exitStatus;
    } else {
      loop.runUntilQuit();
    }
  }
  return status;
}

}  // namespace engine
