/*
 * Builds headless engines with recording audio, and start-up options that register the app's
 * scenes and send console output to a string the test can read. Engines made by one fixture share
 * its documents folder, so a later one meets the files an earlier one left. The options point at
 * the fixture's own console, so the fixture must outlive the app that uses them.
 */
#pragma once
#include <memory>
#include <sstream>

#include "app/Startup.h"
#include "engine/audio/RecordingAudio.h"
#include "screens/Scenes.h"
#include "support/TempDir.h"

namespace testsupport {

// A headless engine on the shipped resources and a fresh documents folder.
class AppFixture {
 public:
  std::unique_ptr<engine::Engine> makeEngine(const std::string& platform = "Linux",
                                             const std::string& model = "Desktop") {
    engine::EngineOptions o;
    o.resourceDir = NIMBREL_RESOURCE_DIR;
    o.documentsDir = documents();
    o.platformName = platform;
    o.deviceModel = model;
    return std::make_unique<engine::Engine>(o, std::make_unique<engine::RecordingAudio>());
  }
  nimbrel::StartupOptions options() {
    nimbrel::StartupOptions o;
    o.console = &console;
    o.registerScenes = nimbrel::registerAppScenes;
    return o;
  }
  // Worked out on each call, so documentsDir must be set before makeEngine() copies the path.
  std::filesystem::path documents() const { return documentsDir.empty() ? dir / "docs" : documentsDir; }
  std::filesystem::path settingsFile() const { return documents() / "NimbrelAppSettings.json"; }
  std::filesystem::path databaseFile() const { return documents() / "NimbrelApp.db"; }

  TempDir dir;
  std::filesystem::path documentsDir;  // in place of dir / "docs", when set
  std::ostringstream console;
};

}  // namespace testsupport
