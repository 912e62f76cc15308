// The web build's program: the page is the window, IndexedDB holds the
// documents, and the browser's animation frames drive the loop.
#include <SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <iostream>
#include <memory>

#include "engine/audio/MixerAudio.h"
#include "engine/audio/SdlMicrophone.h"
#include "engine/display/LetterboxFit.h"
#include "engine/render/SdlHandles.h"
#include "engine/shell/Shell.h"
#include "engine/shell/WindowLoop.h"
#include "engine/web/BrowserDocuments.h"
#include "engine/web/BrowserGlue.h"
#include "engine/web/BrowserProbe.h"
#include "engine/web/BrowserScripts.h"
#include "engine/web/BrowserVideoPlayer.h"

namespace engine {

namespace {

// Where the page's data file puts the resource tree, and the index of the
// files that follow it.
constexpr const char* kResourceDir = "/resources";
constexpr const char* kLaterFiles = "/engine-web/later-files.json";
constexpr const char* kCanvas = "#canvas";

struct WindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

// Everything the running app needs; it lives as long as the page.
struct BrowserApp {
  ShellSettings settings;
  AppStarter starter;
  std::unique_ptr<SDL_Window, WindowDeleter> window;
  RendererPtr renderer;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<WindowLoop> loop;
  std::unique_ptr<BrowserScripts> scripts;
  bool framed = false;
};

BrowserApp& theApp() {
  static BrowserApp app;
  return app;
}

void runFrame(void* data) {
  auto* app = static_cast<BrowserApp*>(data);
  app->loop->step();
  app->scripts->step();
  if (!app->framed) {
    app->framed = true;
    engine_web_first_frame();
  }
}

EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void* data) {
  auto* loop = static_cast<WindowLoop*>(data);
  if (event->hidden) {
    loop->suspend();
  } else {
    loop->resume();
  }
  return EM_FALSE;
}

bool openWindow(BrowserApp& app, std::ostream& errors) {
  const std::string& name = app.settings.identity.name;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    errors << name << ": cannot open the canvas (" << SDL_GetError() << ")\n";
    return false;
  }
  // The page sizes the canvas in CSS pixels; SDL follows that size and makes
  // the drawing buffer that size times the device pixel ratio.
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
  app.window.reset(SDL_CreateWindow(name.c_str(), 0, 0, std::max(1, static_cast<int>(cssWidth)),
                                    std::max(1, static_cast<int>(cssHeight)),
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!app.window) {
    errors << name << ": cannot open the canvas (" << SDL_GetError() << ")\n";
    return false;
  }
  app.renderer.reset(SDL_CreateRenderer(app.window.get(), -1, SDL_RENDERER_ACCELERATED));
  if (!app.renderer) app.renderer.reset(SDL_CreateRenderer(app.window.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!app.renderer) {
    errors << name << ": cannot draw into the canvas (" << SDL_GetError() << ")\n";
    return false;
  }
  return true;
}

void startApp() {
  BrowserApp& app = theApp();
  if (!openWindow(app, std::cerr)) return;
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(app.renderer.get(), &outW, &outH);
  std::unique_ptr<AudioBackend> audio = MixerAudio::openDevice();
  if (audio) {
    engine_web_resume_audio_on_gesture();
  } else {
    std::cerr << app.settings.identity.name << ": no audio device; playing silently\n";
    audio = std::make_unique<MixerAudio>();
  }
  EngineOptions options = engineOptionsFor(app.settings, false);
  options.pixelsPerContentUnit = fitCanvas(outW, outH, kContentWidth, kContentHeight).scale;
  app.engine = std::make_unique<Engine>(std::move(options), std::move(audio));
  Engine& engine = *app.engine;
  engine_web_raw_microphone();
  engine.audio().useMicrophone(std::make_unique<SdlMicrophone>());
  app.loop = std::make_unique<WindowLoop>(engine, app.window.get(), app.renderer.get());
  app.scripts = std::make_unique<BrowserScripts>(engine);
  engine.setVideoPlayer(std::make_unique<BrowserVideoPlayer>(engine.scheduler()));
  if (app.starter) app.starter(engine);
  if (std::ostream* log = engine.debugLog()) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(app.renderer.get(), &info) == 0 && info.name) {
      *log << "render: drawing with SDL's " << info.name << " renderer, " << outW << "x" << outH << "\n";
    }
  }
  emscripten_set_visibilitychange_callback(app.loop.get(), EM_FALSE, visibilityChanged);
  setProbed(&engine, app.loop.get());
  engine.deliver(AppEvent::Start);
  emscripten_set_main_loop_arg(runFrame, &app, 0, EM_FALSE);
}

}  // namespace

// The page has no command line and one documents folder, in IndexedDB; the
// app starts once the folder's stored files are in.
int runProgram(int, char**, const ProgramIdentity& identity, const AppStarter& starter, const DocumentsLookup&) {
  BrowserApp& app = theApp();
  const std::filesystem::path documents = std::filesystem::path("/") / identity.documentsFolder;
  app.settings = ShellSettings{identity, CommandLine{}, kResourceDir, documents, std::nullopt};
  app.starter = starter;
  engine_web_expose_scripts(identity.name.c_str());
  engine_web_add_later_files(kLaterFiles, kResourceDir);
  mountDocuments(documents, startApp);
  return 0;
}

}  // namespace engine

// window.nimbrel.run(text): the page numbers each run; the answer comes
// through engine_web_script_finished. Before start-up the page keeps the
// script until the app is there.
extern "C" EMSCRIPTEN_KEEPALIVE int engine_web_run_script(int id, const char* text) {
  engine::BrowserApp& app = engine::theApp();
  if (!app.scripts) return 0;
  app.scripts->start(id, text);
  return 1;
}
