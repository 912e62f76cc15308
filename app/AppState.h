#pragma once
// The records and flags that every screen shares. Start-up creates one
// AppState and hands it to every scene; nothing of it is global, so a test
// can start a fresh app.
#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <string>

#include "app/AppScene.h"
#include "app/ListenRecord.h"
#include "app/PracticeLog.h"
#include "app/PracticeRecord.h"
#include "app/Registries.h"
#include "app/ResumeRecord.h"
#include "app/Settings.h"
#include "app/StoreChoice.h"
#include "catalogue/Instrument.h"
#include "catalogue/SqliteInterface.h"
#include "engine/ads/AdService.h"
#include "engine/runtime/Engine.h"
#include "engine/store/StorePopup.h"
#include "engine/widgets/WidgetToolkit.h"

namespace nimbrel {

struct AppState {
  explicit AppState(engine::Engine& e) : engine(e) {}
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;

  engine::Engine& engine;
  std::ostream* console = nullptr;

  // Build flags and device facts.
  bool isFreeEdition = true;
  bool isAmazonStore = false;
  bool DebugMode = false;
  bool isNook = false;

  // Store identifiers and what the rating popup and the advert service get.
  StoreKeys APPKeys;
  RatingOptionsRecord RatingOptions;
  std::string AppAdsID;

  // Files in the documents directory.
  std::string SettingsFileName;
  std::string ResumeFileName;
  std::string PracticeFileName;
  std::string Database;  // full path of the catalogue file

  SettingsRecord settings;
  // Tempo, metronome and loop by bars, from the practice file; the settings
  // window changes them.
  PracticeRecord practice;
  ResumeRecord SuspendResumeSetting;
  // Listen mode on the practice screen.
  ListeningRecord listening;
  // The practice record (NimbrelPractice.db); null when none can be kept.
  std::unique_ptr<PracticeLog> practiceLog;
  // Writes again, now and then, what the record could not take yet.
  engine::ScopedTimer practiceRetry;
  // The record's write problem the user has put away on the progress screen.
  std::string recordProblemSeen;

  // The selection, set by the lessons window.
  std::span<const InstrumentFacts> InstrumentType;  // the instrument table
  Instrument SelectedInstrument = Instrument::Main;
  std::string AppIDCode;
  std::string LessonType;
  std::optional<AppScene> AppLastScene;  // none until a scene records itself
  // The position the practice screen opens at, from 1 (0: its first); the
  // progress screen sets it and the practice screen clears it as it opens.
  int StartPosition = 0;

  // Screen and widget facts.
  std::unique_ptr<engine::WidgetToolkit> GUI;  // the widget toolkit, with the theme loaded
  std::unique_ptr<engine::StorePopup> ratingPopup;
  // What opens addresses outside the rating popup; made when first needed.
  std::unique_ptr<engine::UrlOpener> urlOpener;
  double GUIScale = 1.5;
  double screenWidth = 0;
  double screenHeight = 0;
  std::string imgDir = "images/";
  std::string audioDir = "audio/";

  std::unique_ptr<SqliteInterface> oSQL;
  // The advertising service, made when the first advert is asked for (tests may set their own).
  std::unique_ptr<engine::AdService> adService;
  std::string webSite;  // the app's web site address

  // Stops the position the practice screen plays, when it plays one; the
  // screen sets it while it exists, and a suspend calls it.
  std::function<void()> stopPlaying;
  // Ends listen mode's run, when there is one; set and called alike.
  std::function<void()> stopListening;
  // Tell the practice screen, for the practice record, that the app leaves
  // the front (a suspend, the exit), and comes back with a resume; set and
  // called alike.
  std::function<void()> practiceAway;
  std::function<void()> practiceBack;
  TimerRegistry timerStash;
  TweenRegistry transitionStash;
  TweenRegistry gtStash;

  void cancelAllTimers() { nimbrel::cancelAllTimers(timerStash); }
  void cancelAllTransitions() { nimbrel::cancelAllTransitions(transitionStash); }
  void cancelAllTweens() { nimbrel::cancelAllTweens(gtStash); }
  // What leaving a scene runs: tweens, then timers, then transitions.
  void cancelAllForSceneExit() {
    cancelAllTweens();
    cancelAllTimers();
    cancelAllTransitions();
  }

  // A console line that only shows in debug builds.
  void debug(const std::string& line) const {
    if (DebugMode && console) *console << line << "\n";
  }
};

}  // namespace nimbrel
