#include <SDL.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

#include "engine/audio/MixerAudio.h"
#include "engine/audio/SdlMicrophone.h"
#include "engine/display/LetterboxFit.h"
#include "engine/files/InstanceLock.h"
#include "engine/render/RgbaSurface.h"
#include "engine/render/SdlHandles.h"
#include "engine/shell/Shell.h"
#include "engine/shell/WindowLoop.h"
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
struct WindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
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
  // folder takes no writes either, so the app runs as it would without; a
  // lock file that is there but cannot be locked stops the start, since a
  // second window could be writing the same files.
  std::optional<InstanceLock> lock;
  if (!settings.documentsDir.empty()) {
    std::error_code ignored;
    std::filesystem::create_directories(settings.documentsDir, ignored);
    lock.emplace(settings.documentsDir, settings.identity.name);
    if (lock->state() == InstanceLockState::HeldByAnother) {
      errors << settings.identity.name << ": already running on " << settings.documentsDir.string() << "\n";
      return kExitAlreadyRunning;
    }
    if (lock->state() == InstanceLockState::Unusable) {
      errors << settings.identity.name << ": cannot lock " << lock->file().string() << ": " << lock->reason() << "\n";
      return kExitCannotLock;
    }
  }
  // The window's class names its desktop entry, so that a desktop shows the
  // entry's name and icon for it. SDL reads the class from the environment
  // alone; a value already there wins.
  if (!settings.identity.desktopId.empty()) {
    ::setenv("SDL_VIDEO_X11_WMCLASS", settings.identity.desktopId.c_str(), 0);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", settings.identity.desktopId.c_str(), 0);
  }
  SDL_SetHint(SDL_HINT_APP_NAME, settings.identity.windowTitle.c_str());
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
  if (!settings.identity.windowIcon.empty()) {
    // Without its icon the window still opens; the loader has said why.
    if (SurfacePtr icon = loadRgbaSurface(settings.resourceDir / settings.identity.windowIcon)) {
      SDL_SetWindowIcon(window.get(), icon.get());
    }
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

  std::unique_ptr<AudioBackend> audio = MixerAudio::openDevice();
  if (!audio) {
    // The same mix, rendered by the clock and heard by no one.
    errors << settings.identity.name << ": no audio device; playing silently\n";
    audio = std::make_unique<MixerAudio>();
  }
  EngineOptions options = engineOptionsFor(settings, false);
  options.pixelsPerContentUnit = fitCanvas(outW, outH, kContentWidth, kContentHeight).scale;
  int status = 0;
  {
    Engine engine(std::move(options), std::move(audio));
    engine.audio().useMicrophone(std::make_unique<SdlMicrophone>());
    WindowLoop loop(engine, window.get(), renderer.get());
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
