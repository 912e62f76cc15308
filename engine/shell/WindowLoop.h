#pragma once
#include <SDL.h>

#include <filesystem>
#include <optional>

#include "engine/display/LetterboxFit.h"
#include "engine/render/StageRenderer.h"
#include "engine/render/WindowPresenter.h"
#include "engine/runtime/Engine.h"
#include "engine/script/ScriptRunner.h"

namespace engine {

// Feeds the engine real time and the window's input, and draws every frame
// that changed. The desktop runs it in a loop of its own; the browser calls
// `step` once per animation frame.
class WindowLoop : public ScriptHost {
 public:
  WindowLoop(Engine& engine, SDL_Window* window, SDL_Renderer* renderer);
  ~WindowLoop() override;
  WindowLoop(const WindowLoop&) = delete;
  WindowLoop& operator=(const WindowLoop&) = delete;

  Engine& engine() override { return engine_; }
  void wait(double ms) override;
  bool screenshot(const std::filesystem::path& file) override;

  bool drawsIntoWindow() const { return presenter_.drawsIntoWindow(); }
  void runUntilQuit();

  // One frame without waiting: the window's events, the scheduler moved to
  // real time (at most to `limit`), and the frame drawn when it changed.
  void step(std::optional<Micros> limit = std::nullopt);

  // The app goes to the background and comes back; each is delivered once.
  void suspend();
  void resume();
  bool suspended() const { return suspended_; }

 private:
  Micros realNow() const;
  // One step, then sleeps until the next frame is due or input arrives.
  void runOnce(std::optional<Micros> limit);
  LetterboxFit windowFit() const;
  std::optional<Point> canvasPointAt(int x, int y) const;
  Point toCanvas(int x, int y) const;
  void pollEvents();
  void handle(const SDL_Event& e);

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

}  // namespace engine
