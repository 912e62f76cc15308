#include "app/Startup.h"

#include <unistd.h>

#include <atomic>

#include "app/AppEvents.h"
#include "app/AppScene.h"
#include "app/TableFiles.h"
#include "engine/files/FileIO.h"

namespace nimbrel {

namespace {

// A catalogue file of one run, removed (with what SQLite left beside it) when
// the engine lets go of it.
struct ScratchCatalogue {
  std::filesystem::path file;
  ~ScratchCatalogue() {
    engine::deleteFile(file);
    engine::deleteFile(file.string() + "-journal");
  }
};

// Where the catalogue goes when the documents folder cannot hold it: the
// temporary folder, under a name of this run alone. Empty when there is none.
std::string scratchCatalogue(engine::Engine& engine) {
  static std::atomic<int> counter{0};
  std::error_code ec;
  const auto folder = std::filesystem::temp_directory_path(ec);
  if (ec || folder.empty()) return {};
  auto scratch = std::make_shared<ScratchCatalogue>();
  scratch->file =
      folder / ("nimbrel-catalogue-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".db");
  engine.keepAlive(scratch);
  return scratch->file.string();
}

// A settings file that is there but could not be read (damaged, cut short,
// another encoding) holds the user's choices still: it is kept under another
// name before the defaults take its place. False when it is there and cannot
// be moved; then the defaults are not written over it.
bool keepUnreadableSettings(AppState& s) {
  const auto file = s.engine.files().documentsPath(s.SettingsFileName);
  std::error_code ec;
  if (!file || !std::filesystem::is_regular_file(std::filesystem::symlink_status(*file, ec))) return true;
  const auto aside = setTableAside(s.engine.files(), s.SettingsFileName);
  s.debug("start-up: cannot read the settings in " + file->string() +
          (aside ? "; kept it as " + aside->string() : "; cannot move it aside either, so it stays"));
  return aside.has_value();
}

constexpr double kPracticeRetryMs = 1000;

// The practice record; one that cannot be read is kept aside and a new one
// begun, and without a documents folder to keep one in there is none.
void openPracticeLog(AppState& s) {
  const auto file = s.engine.files().documentsDir() / kPracticeLogFileName;
  PracticeLog::Opened opened = PracticeLog::open(file);
  if (opened.setAside) s.debug("start-up: cannot read the practice record; kept it as " + opened.setAside->string());
  if (!opened.log) s.debug("start-up: no practice record can be kept in " + file.string());
  s.practiceLog = std::move(opened.log);
  if (!s.practiceLog) return;
  // Rows that another program's lock kept out are written once it goes.
  AppState* state = &s;
  auto retry = [state] {
    if (state->practiceRetry.get().isPending()) return;
    state->practiceRetry = state->engine.scheduler().after(kPracticeRetryMs, [state] {
      if (state->practiceLog) state->practiceLog->flush();
    });
  };
  s.practiceLog->setWhenWaiting(retry);
  if (s.practiceLog->waiting()) {
    s.debug("start-up: the practice record is busy; what waits is written later");
    retry();
  }
}

}  // namespace

std::shared_ptr<AppState> startApp(engine::Engine& engine, const StartupOptions& options) {
  auto state = std::make_shared<AppState>(engine);
  // Scenes use the state until the engine has destroyed the last of them.
  engine.keepAlive(state);
  AppState& s = *state;
  s.console = options.console;
  auto step = [&options](int n) {
    if (options.trace) options.trace->push_back(n);
  };
  if (options.registerScenes) options.registerScenes(s);

  engine.setDumpSection("listening", [self = state.get()] { return listeningToJson(self->listening); });

  step(1);
  engine.device().hideStatusBar();

  step(2);
  AppState* self = state.get();
  SqliteInterface::Settings catalogue;
  catalogue.databasePath = [self] { return self->Database; };
  catalogue.console = options.console;
  catalogue.today = [&engine] { return engine.device().today(); };
  catalogue.debugMode = options.DebugMode;
  catalogue.busyTimeout = options.catalogueBusyTimeout;
  s.oSQL = std::make_unique<SqliteInterface>(std::move(catalogue));

  step(3);
  engine.scenes().setPurgeOnSceneChange(true);

  step(4);
  s.SuspendResumeSetting = ResumeRecord{};

  step(5);
  s.APPKeys = makeAppKeys(options.appleTeamPrefix, options.nookEan);
  s.DebugMode = options.DebugMode;
  engine.setDebugLog(options.DebugMode ? options.console : nullptr);
  s.isFreeEdition = options.isFreeEdition;
  s.isAmazonStore = options.isAmazonStore;
  s.isNook = false;
  s.AppLastScene.reset();
  s.AppAdsID = kInitialAdsId;
  s.webSite = options.webSite;

  step(6);
  const std::string& platform = engine.device().platformName();
  if (s.console) *s.console << platform << "\n";
  s.isNook = detectNook(platform, engine.device().model());

  step(7);
  StoreChoice store = chooseStore(platform, s.isNook, s.isAmazonStore, s.isFreeEdition, s.APPKeys, s.AppAdsID);
  s.RatingOptions = store.ratingOptions;
  s.AppAdsID = store.adsId;

  step(8);
  s.SettingsFileName = kSettingsFileName;
  s.ResumeFileName = kResumeFileName;
  s.PracticeFileName = kPracticeFileName;
  s.Database = (engine.files().documentsDir() / kDatabaseFileName).string();
  openPracticeLog(s);

  step(9);
  s.GUI = std::make_unique<engine::WidgetToolkit>(engine);
  s.GUI->loadTheme(kThemeName, std::string("themes/") + kThemeName);
  s.ratingPopup = std::make_unique<engine::StorePopup>(*s.GUI, engine::StorePopupLook{kThemeName, 1.5});

  step(10);
  s.GUIScale = 1.5;
  s.screenWidth = engine::kContentWidth;
  s.screenHeight = engine::kContentHeight;

  step(11);
  const auto stored = loadTable(engine.files(), s.SettingsFileName);
  if (stored) s.settings = settingsFromJson(*stored);
  // The practice preferences: their defaults until the settings window
  // saves some, so a missing or unreadable file is only left to that save.
  if (const auto practice = loadTable(engine.files(), s.PracticeFileName)) s.practice = practiceFromJson(*practice);

  step(12);
  if (!s.oSQL->validateDatabase(s.Database)) {
    // The documents folder takes no catalogue (it is not a folder, or not
    // writable), or another program keeps the one there locked: this run
    // builds its own elsewhere, so the lessons still open.
    const std::string scratch = scratchCatalogue(engine);
    s.debug("start-up: cannot prepare the catalogue at " + s.Database +
            (scratch.empty() ? ", and there is no temporary folder for another"
                             : "; this run builds its own at " + scratch));
    if (!scratch.empty()) {
      s.Database = scratch;
      if (!s.oSQL->validateDatabase(s.Database)) {
        s.debug("start-up: cannot prepare the catalogue at " + s.Database + " either: the lessons lists stay empty");
      }
    }
  }

  step(13);
  if (!stored) {
    s.settings = SettingsRecord{};
    if (!keepUnreadableSettings(s) ||
        !saveTable(engine.files(), settingsToJson(s.settings), s.SettingsFileName, SavedRecord::Defaults)) {
      s.debug("start-up: cannot write the default settings to " +
              (engine.files().documentsDir() / s.SettingsFileName).string());
    }
  }

  step(14);
  s.InstrumentType = instrumentTable();
  s.SelectedInstrument = Instrument::Main;
  s.AppIDCode = "";

  step(15);
  s.imgDir = "images/";
  s.audioDir = "audio/";

  step(16);
  s.timerStash = {};
  s.transitionStash = {};
  s.gtStash = {};
  // What a screen left pending in them belongs to that visit: a button's
  // deferred action must not run on the screen that replaced it.
  engine.scenes().setLeaveObserver([self](const std::string&) { self->cancelAllForSceneExit(); });

  step(17);
  registerAppEventHandler(s);

  step(18);
  gotoScene(engine.scenes(), AppScene::MainMenu, engine::Transition::slideFromRight(200));
  return state;
}

}  // namespace nimbrel
