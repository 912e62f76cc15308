#pragma once
// The whole app started on a headless engine over the shipped resources, with
// a documents folder of the test's own.
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>

#include "app/Startup.h"
#include "engine/audio/RecordingAudio.h"
#include "screens/Scenes.h"

namespace testsupport {

struct HeadlessApp {
  std::ostringstream console;  // outlives the engine, whose scenes write to it as they go
  std::unique_ptr<engine::Engine> engine;
  nimbrel::AppState* state = nullptr;                      // kept alive by the engine
  std::filesystem::path resources = NIMBREL_RESOURCE_DIR;  // the resource tree start() gives the engine

  // Starts the app; `adjust` may change the start-up options first. The
  // sound goes to `audio`, by default a RecordingAudio that plays nothing.
  void start(const std::filesystem::path& documents,
             const std::function<void(nimbrel::StartupOptions&)>& adjust = nullptr,
             std::unique_ptr<engine::AudioBackend> audio = nullptr) {
    engine::EngineOptions o;
    o.resourceDir = resources;
    o.documentsDir = documents;
    if (!audio) audio = std::make_unique<engine::RecordingAudio>();
    engine = std::make_unique<engine::Engine>(o, std::move(audio));
    nimbrel::StartupOptions options;
    options.console = &console;
    options.registerScenes = nimbrel::registerAppScenes;
    if (adjust) adjust(options);
    state = nimbrel::startApp(*engine, options).get();
  }
};

}  // namespace testsupport
