#pragma once
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/AppState.h"
#include "app/BuildConfig.h"

namespace nimbrel {

// What start-up takes from the build, and what tests may set instead.
struct StartupOptions {
  bool isFreeEdition = build::isFreeEdition;
  bool isAmazonStore = build::isAmazonStore;
  bool DebugMode = build::DebugMode;
  std::string appleTeamPrefix = build::appleTeamPrefix;
  std::string nookEan = build::nookEan;
  std::string webSite = build::webSiteAddress;
  std::ostream* console = &std::cout;
  // How long the catalogue's operations wait for a file another program keeps locked.
  std::chrono::milliseconds catalogueBusyTimeout = kCatalogueBusyTimeout;
  // Registers the app's scenes before the sequence runs.
  std::function<void(AppState&)> registerScenes;
  // When set, receives the number of each start-up step as it runs.
  std::vector<int>* trace = nullptr;
};

inline constexpr const char* kSettingsFileName = "NimbrelAppSettings.json";
inline constexpr const char* kResumeFileName = "NimbrelAppResums.json";
inline constexpr const char* kPracticeFileName = "NimbrelPractice.json";
inline constexpr const char* kDatabaseFileName = "NimbrelApp.db";
inline constexpr const char* kThemeName = "theme_2";

// Runs the start-up sequence once on a fresh engine: store identifiers,
// settings, catalogue, registries, the application-event handler, and the
// request for the main menu. The engine keeps the returned state alive for as
// long as it exists itself.
std::shared_ptr<AppState> startApp(engine::Engine& engine, const StartupOptions& options = {});

}  // namespace nimbrel
