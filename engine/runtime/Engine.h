#pragma once
// One instance of the engine: the clock, the display tree, scenes, touch,
// tweens, files, device facts, audio and fonts. Nothing in it is global, so
// tests can make as many fresh engines as they like.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/device/Device.h"
#include "engine/display/DisplayFactory.h"
#include "engine/display/Stage.h"
#include "engine/files/Files.h"
#include "engine/input/KeyDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/runtime/AppEvents.h"
#include "engine/runtime/WidgetHost.h"
#include "engine/scene/SceneManager.h"
#include "engine/text/FontLibrary.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/Tweens.h"
#include "engine/video/VideoPlayer.h"

namespace engine {

struct EngineOptions {
  std::filesystem::path resourceDir;
  std::filesystem::path documentsDir;
  bool headless = true;
  // Device facts: the desktop's own unless set (tests pose as other devices).
  std::optional<std::string> platformName;
  std::optional<std::string> deviceModel;
  double pixelsPerContentUnit = 1.0;
};

class Engine {
 public:
  // `audio` is the backend to play through; headless runs pass a MixerAudio
  // rendered by the clock, tests that look only at the calls a RecordingAudio.
  Engine(EngineOptions options, std::unique_ptr<AudioBackend> audio);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const EngineOptions& options() const { return options_; }
  bool isHeadless() const { return options_.headless; }

  Scheduler& scheduler() { return scheduler_; }
  Stage& stage() { return stage_; }
  const Stage& stage() const { return stage_; }
  const DisplayFactory& display() const { return *display_; }
  SceneManager& scenes() { return *scenes_; }
  const SceneManager& scenes() const { return *scenes_; }
  TouchDispatcher& touch() { return touch_; }
  KeyDispatcher& keys() { return keys_; }
  Tweens& tweens() { return *tweens_; }
  Files& files() { return files_; }
  const Files& files() const { return files_; }
  Device& device() { return device_; }
  const Device& device() const { return device_; }
  Audio& audio() { return *audio_; }
  const Audio& audio() const { return *audio_; }
  FontLibrary& fonts() { return *fonts_; }
  // The full-screen video player: one that only keeps virtual time until a
  // shell with a window sets a real one.
  VideoPlayer& video() { return *video_; }
  void setVideoPlayer(std::unique_ptr<VideoPlayer> player) {
    video_ = std::move(player);
    video_->setDebugLog(debugLog_);
  }

  // The widget toolkit registers itself here; null until it does.
  void setWidgetHost(WidgetHost* host) { widgetHost_ = host; }
  WidgetHost* widgetHost() const { return widgetHost_; }

  // One handler receives the application events.
  void setAppEventHandler(std::function<void(AppEvent)> handler) { appEventHandler_ = std::move(handler); }
  void clearAppEventHandler() { appEventHandler_ = nullptr; }
  bool hasAppEventHandler() const { return static_cast<bool>(appEventHandler_); }
  // Delivers an event at once, then applies the scene changes it asked for.
  // A suspend first pauses every sound; a resume then resumes them.
  void deliver(AppEvent event);

  // Touch at content coordinates and key presses, applied at once, then settled.
  void touchBegan(Point p, int id = 0);
  void touchMoved(Point p, int id = 0);
  void touchEnded(Point p, int id = 0);
  void keyPressed(Key key);

  // Every address the app asked the system to open, in order (the openers
  // of engine/store note them here).
  void noteOpenedUrl(std::string url) { openedUrls_.push_back(std::move(url)); }
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }

  // What the shell did with the frames it was given: shown, or found
  // unchanged and so neither drawn nor shown.
  struct FrameCounts {
    std::uint64_t presented = 0;
    std::uint64_t unchanged = 0;
  };
  FrameCounts& frameCounts() { return frameCounts_; }
  const FrameCounts& frameCounts() const { return frameCounts_; }

  void requestQuit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

  // Resolves an image name by the "@2" rule for this device.
  std::string resolveImage(const std::string& file) const;

  // Where diagnostic lines go (image and font files that are not there);
  // null, the default, writes none.
  void setDebugLog(std::ostream* log);
  std::ostream* debugLog() const { return debugLog_; }

  // Script commands the app adds to the script format (the rest of the line
  // is their argument). Status 0 goes on; 1 fails the script; 2 is a bad argument.
  struct ScriptCommandResult {
    int status = 0;
    std::string message;
  };
  using ScriptCommandHandler = std::function<ScriptCommandResult(const std::string& argument)>;
  void registerScriptCommand(const std::string& keyword, ScriptCommandHandler handler) {
    scriptCommands_[keyword] = std::move(handler);
  }
  std::set<std::string> scriptCommandNames() const;
  ScriptCommandResult runScriptCommand(const std::string& keyword, const std::string& argument);

  // Sections the app adds to the state dump, each under its key, made
  // afresh for every dump.
  using DumpSection = std::function<nlohmann::json()>;
  void setDumpSection(const std::string& key, DumpSection section) { dumpSections_[key] = std::move(section); }
  // What a section reads goes with it (a screen that leaves takes its own).
  void removeDumpSection(const std::string& key) { dumpSections_.erase(key); }
  const std::map<std::string, DumpSection>& dumpSections() const { return dumpSections_; }

  // Keeps the app's own state alive for as long as the engine, and releases
  // it right after every scene is gone (scenes may use it until then), while
  // the rest of the engine still exists.
  void keepAlive(std::shared_ptr<void> owned) { owned_.push_back(std::move(owned)); }

 private:
  std::vector<std::shared_ptr<void>> owned_;  // first member: released last
  EngineOptions options_;
  Scheduler scheduler_;
  Files files_;
  Device device_;
  std::unique_ptr<Audio> audio_;
  std::shared_ptr<FontLibrary> fonts_;
  Stage stage_;
  std::unique_ptr<DisplayFactory> display_;
  TouchDispatcher touch_;
  KeyDispatcher keys_;
  std::unique_ptr<Tweens> tweens_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<VideoPlayer> video_;
  WidgetHost* widgetHost_ = nullptr;
  std::ostream* debugLog_ = nullptr;
  mutable std::set<std::string> reportedImages_;  // missing images already named in the log
  std::function<void(AppEvent)> appEventHandler_;
  std::map<std::string, ScriptCommandHandler> scriptCommands_;
  std::map<std::string, DumpSection> dumpSections_;
  std::vector<std::string> openedUrls_;
  FrameCounts frameCounts_;
  bool quit_ = false;
};

}  // namespace engine
