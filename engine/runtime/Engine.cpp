#include "engine/runtime/Engine.h"

#include "engine/device/HighResolutionImages.h"
#include "engine/files/FileIO.h"
#include "engine/video/HeadlessVideoPlayer.h"

namespace engine {

Engine::Engine(EngineOptions options, std::unique_ptr<AudioBackend> audio)
    : options_(std::move(options)),
      files_(options_.resourceDir, options_.documentsDir),
      audio_(std::make_unique<Audio>(std::move(audio))),
      fonts_(std::make_shared<FontLibrary>(options_.resourceDir / "fonts")),
      touch_(stage_) {
  if (options_.platformName) device_.setPlatformName(*options_.platformName);
  if (options_.deviceModel) device_.setModel(*options_.deviceModel);
  device_.setPixelsPerContentUnit(options_.pixelsPerContentUnit);

  display_ = std::make_unique<DisplayFactory>(scheduler_, fonts_,
                                              [this](const std::string& file) { return resolveImage(file); });
  tweens_ = std::make_unique<Tweens>(scheduler_);
  video_ = std::make_unique<HeadlessVideoPlayer>(scheduler_);
  scenes_ = std::make_unique<SceneManager>(scheduler_, stage_.scenes());
  scenes_->setChangeObserver([this](bool changing) {
    if (changing) touch_.cancelAll(scheduler_.now());
    touch_.setBlocked(changing);
    keys_.setBlocked(changing);
  });
  scheduler_.setAfterPassHook([this] { scenes_->applyPending(); });
  // A mix rendered by the clock keeps up with engine time; voices are
  // stamped with it.
  audio_->setClock([this] { return scheduler_.nowMs(); });
  scheduler_.setClockHook([this](Micros now) { audio_->advanceTo(now); });
}

Engine::~Engine() {
  scheduler_.setAfterPassHook(nullptr);
  scheduler_.setDrawHook(nullptr);
  scheduler_.setClockHook(nullptr);
  // Scenes release what they hold (streams, timers, display objects) while
  // everything they use still exists.
  scenes_.reset();
  video_.reset();
  // Then the app's own state, while the clock and the stage it built on still exist.
  owned_.clear();
  tweens_.reset();
  stage_.root().clear();
}

std::string Engine::resolveImage(const std::string& file) const {
  if (file.find("@2") == std::string::npos &&
      usesHighResolutionImages(device_.pixelsPerContentUnit(), device_.model())) {
    std::string high = highResolutionName(file);
    if (auto path = files_.resourcePath(high); path && fileExists(*path)) return high;
  }
  // An image that is not there is left out of the picture; the log names it once.
  if (debugLog_ && !reportedImages_.contains(file)) {
    const auto path = files_.resourcePath(file);
    if (!path || !fileExists(*path)) {
      reportedImages_.insert(file);
      *debugLog_ << "images: no file " << file << "\n";
    }
  }
  return file;
}

void Engine::setDebugLog(std::ostream* log) {
  debugLog_ = log;
  fonts_->setDebugLog(log);
  if (video_) video_->setDebugLog(log);
}

void Engine::deliver(AppEvent event) {
  if (event == AppEvent::Suspend) audio_->holdAll();
  if (appEventHandler_) {
    auto handler = appEventHandler_;  // the handler may unregister itself
    handler(event);
  }
  scheduler_.settle();
  // After the handler, so what the app stops or replaces on resume never sounds.
  if (event == AppEvent::Resume) audio_->resumeHeld();
}

std::set<std::string> Engine::scriptCommandNames() const {
  std::set<std::string> names;
  for (const auto& [name, handler] : scriptCommands_) names.insert(name);
  return names;
}

Engine::ScriptCommandResult Engine::runScriptCommand(const std::string& keyword, const std::string& argument) {
  auto it = scriptCommands_.find(keyword);
  if (it == scriptCommands_.end()) return {1, "no such command"};
  auto handler = it->second;
  auto result = handler(argument);
  scheduler_.settle();
  return result;
}

void Engine::touchBegan(Point p, int id) {
  touch_.began(p, scheduler_.now(), id);
  scheduler_.settle();
}

void Engine::touchMoved(Point p, int id) {
  touch_.moved(p, scheduler_.now(), id);
  scheduler_.settle();
}

void Engine::touchEnded(Point p, int id) {
  touch_.ended(p, scheduler_.now(), id);
  scheduler_.settle();
}

void Engine::keyPressed(Key key) {
  keys_.dispatch(key);
  scheduler_.settle();
}

}  // namespace engine
