/*
 * Launches the app on a documents folder and checks the state startApp returns, the files it
 * leaves there and the scene that comes up. Tests about stored data put their bytes in place
 * first, since start-up reads them during the call. The main menu is only requested by then and
 * shows once the test moves the scheduler on by 300. Launching again within one test uses the same
 * folder, which is how a later launch is played out. Helpers read files back, record what is
 * created or renamed in the folder and list the copies set aside.
 */
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "AppFixture.h"
#include "engine/files/UniqueFd.h"

namespace nimbrel {
namespace {

// A file that cannot be opened gives an empty string, the same as an empty file, so a test that
// must tell the two apart has to check existence as well.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class Startup : public ::testing::Test, public testsupport::AppFixture {};

TEST_F(Startup, RunsItsEighteenStepsInOrderAndReachesTheMainMenu) {
  auto engine = makeEngine();
  std::vector<int> trace;
  auto opts = options();
  // Start-up appends the number of each step here, so both a skipped step and a swapped pair
  // change the list.
  opts.trace = &trace;
  auto state = startApp(*engine, opts);
  std::vector<int> expected(18);
  for (int i = 0; i < 18; ++i) expected[static_cast<std::size_t>(i)] = i + 1;
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(engine->scenes().currentName(), "") << "the main menu is requested, not yet shown";
  engine->scheduler().advanceBy(300);
  EXPECT_EQ(engine->scenes().currentName(), "mainmenu");
  EXPECT_EQ(state->AppLastScene, AppScene::MainMenu);
  EXPECT_TRUE(engine->device().isStatusBarHidden());
  EXPECT_EQ(console.str().substr(0, 6), "Linux\n") << "the platform name goes to the console";
}

TEST_F(Startup, SetsTheSharedStateToItsInitialValues) {
  auto engine = makeEngine();
  auto state = startApp(*engine, options());
  EXPECT_EQ(state->SelectedInstrument, Instrument::Main);
  EXPECT_EQ(state->AppIDCode, "");
  EXPECT_EQ(state->LessonType, "");
  // An ASSERT, not an EXPECT, because the lines below index into the vector and must not run on a
  // shorter one.
  ASSERT_EQ(state->InstrumentType.size(), 6u);
  EXPECT_EQ(state->InstrumentType[0].instrument, Instrument::Main);
  EXPECT_EQ(state->InstrumentType[0].code, "0");
  EXPECT_EQ(state->InstrumentType[2].instrument, Instrument::Bass5);
  EXPECT_EQ(state->InstrumentType[2].code, "Bass5");
  EXPECT_EQ(state->GUIScale, 1.5);
  EXPECT_EQ(state->screenWidth, 1024);
  EXPECT_EQ(state->screenHeight, 768);
  EXPECT_EQ(state->imgDir, "images/");
  EXPECT_EQ(state->audioDir, "audio/");
  EXPECT_EQ(state->SettingsFileName, "NimbrelAppSettings.json");
  EXPECT_EQ(state->ResumeFileName, "NimbrelAppResums.json");
  EXPECT_EQ(state->Database, databaseFile().string());
  EXPECT_EQ(state->SuspendResumeSetting, ResumeRecord{});
  EXPECT_TRUE(state->timerStash.empty());
  EXPECT_FALSE(std::filesystem::exists(documents() / "NimbrelAppResums.json")) << "start-up never touches it";
  EXPECT_TRUE(state->isFreeEdition);
  EXPECT_FALSE(state->isAmazonStore);
  EXPECT_FALSE(state->DebugMode);
  EXPECT_EQ(state->AppAdsID, "Quorrel_NimbrelIOSFree_other");
  EXPECT_EQ(state->RatingOptions.supportedAndroidStores, std::vector<std::string>{"IOS"});
}

TEST_F(Startup, FirstLaunchWritesTheDefaultSettingsAndTheCatalogue) {
  auto engine = makeEngine();
  auto state = startApp(*engine, options());
  ASSERT_TRUE(std::filesystem::exists(settingsFile())) << "written before the main menu shows";
  const auto written = nlohmann::json::parse(readFile(settingsFile()));
  EXPECT_EQ(written, nlohmann::json::parse(R"({"Randomize": false, "LeftHanded": false, "FlipStrings": false,
      "ShowIntervals": false, "AudioSet": false, "Loop_value": 60, "Theme": "theme_2"})"));
  EXPECT_EQ(state->oSQL->getLessonsByInstrument(Instrument::Main)->size(), 221u);
}

// What `run` did in the documents folder: the names that files were renamed
// to, once for each rename, and how many files it made.
struct FolderChanges {
  std::multiset<std::string> renamedTo;
  int made = 0;
};

// Sets the watch, calls `run` and then reads the events the kernel queued meanwhile, so no second
// thread is needed. The folder must exist already: otherwise the watch fails, a test failure is
// recorded and `run` is not called. Only direct entries of the folder are seen, not those of
// subfolders.
FolderChanges changesIn(const std::filesystem::path& folder, const std::function<void()>& run) {
  FolderChanges changes;
  // Non-blocking, so that the read loop below ends when the queue is empty instead of waiting for
  // another event.
  const engine::UniqueFd watch{::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)};
  if (!watch.valid() || ::inotify_add_watch(watch.get(), folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0) {
    ADD_FAILURE() << "cannot watch " << folder;
    return changes;
  }
  run();
  // The buffer is read in place as inotify_event records and so needs their alignment. One read
  // returns as many whole events as fit.
  alignas(inotify_event) char buffer[16384];
  for (ssize_t got = 0; (got = ::read(watch.get(), buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(static_cast<void*>(at));
      if ((event->mask & IN_MOVED_TO) != 0 && event->len > 0) changes.renamedTo.insert(event->name);
      if ((event->mask & IN_CREATE) != 0) ++changes.made;
      // Events vary in size: a fixed header of 16 bytes, then the name padded with NULs to `len`.
      // For "NimbrelApp.db", 13 characters and a NUL are padded to 16, so the next event starts 32
      // bytes on.
      at += sizeof(inotify_event) + event->len;
    }
  }
  return changes;
}

TEST_F(Startup, AFirstLaunchPutsTheSettingsAndTheCatalogueInPlaceOnceAndALaterLaunchWritesNothing) {
  // The folder has to be there before the first launch, or it could not be watched.
  std::filesystem::create_directories(documents());
  const auto first = changesIn(documents(), [this] {
    // The engine is created and destroyed inside the watched call, so anything written while it
    // shuts down is counted too.
    auto engine = makeEngine();
    startApp(*engine, options());
  });
  // The multiset makes this exact: a file put in place twice would appear twice and fail the
  // comparison.
  EXPECT_EQ(first.renamedTo,
            (std::multiset<std::string>{"NimbrelApp.db", "NimbrelAppSettings.json", "NimbrelPractice.db"}));
  const auto later = changesIn(documents(), [this] {
    auto engine = makeEngine();
    auto state = startApp(*engine, options());
    EXPECT_EQ(state->oSQL->getLessonsByInstrument(Instrument::Main)->size(), 221u);
  });
  EXPECT_TRUE(later.renamedTo.empty()) << later.renamedTo.size() << " files put in place";
  // This also catches a temporary file that was created and deleted again, which the rename list
  // would miss.
  EXPECT_EQ(later.made, 0);
}

TEST_F(Startup, ALaterLaunchUsesTheStoredSettingsAndDoesNotRewriteThem) {
  std::filesystem::create_directories(documents());
  const std::string stored = "{\"LeftHanded\":true,\"Loop_value\":15,\"ShowIntervals\":true}";
  std::ofstream(settingsFile()) << stored;
  auto engine = makeEngine();
  auto state = startApp(*engine, options());
  EXPECT_TRUE(state->settings.LeftHanded);
  EXPECT_TRUE(state->settings.ShowIntervals);
  EXPECT_EQ(state->settings.Loop_value, 15);
  EXPECT_EQ(state->settings.Theme, "theme_2") << "a missing key reads as its default";
  // The raw text is compared, so even a rewrite with the same values but other spacing or key
  // order would fail.
  EXPECT_EQ(readFile(settingsFile()), stored) << "missing keys are not filled into the file";
}

TEST_F(Startup, MistypedSettingsReadAsDefaultsWithoutTouchingTheFile) {
  std::filesystem::create_directories(documents());
  const std::string stored = R"({"LeftHanded": "yes", "Loop_value": "fast", "Theme": 3, "AudioSet": true})";
  std::ofstream(settingsFile()) << stored;
  auto engine = makeEngine();
  auto state = startApp(*engine, options());
  EXPECT_FALSE(state->settings.LeftHanded);
  EXPECT_EQ(state->settings.Loop_value, 60);
  EXPECT_EQ(state->settings.Theme, "theme_2");
  EXPECT_TRUE(state->settings.AudioSet);
  EXPECT_EQ(readFile(settingsFile()), stored);
}

// The text stops in the middle of `true`. Unlike a mistyped value, which costs one key and leaves
// the file alone, a file that does not parse is replaced by a full set of defaults.
TEST_F(Startup, ABrokenSettingsFileCountsAsMissing) {
  std::filesystem::create_directories(documents());
  std::ofstream(settingsFile()) << "{\"LeftHanded\": tr";
  auto engine = makeEngine();
  auto state = startApp(*engine, options());
  EXPECT_EQ(state->settings, SettingsRecord{});
  EXPECT_EQ(nlohmann::json::parse(readFile(settingsFile())), settingsToJson(SettingsRecord{}));
}

std::vector<std::string> setAsideNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".broken-") != std::string::npos) names.push_back(name);
  }
  // A directory iterator gives entries in no particular order, so the names are sorted to be
  // comparable with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(Startup, AnUnreadableSettingsFileIsKeptAsideBeforeTheDefaultsReplaceIt) {
  using namespace std::string_literals;
  // The bytes are held as std::string, and the literals with NULs inside carry the `s` suffix,
  // because a plain char pointer would end at the first NUL. The UTF-16 case, for example, keeps
  // all its 6 bytes: the 2-byte mark and two 2-byte characters. The array is valid JSON, yet
  // counts as unreadable because it is not an object.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut short", R"({"LeftHanded": true, "Loop_val)"},
      {"trailing NUL bytes", R"({"LeftHanded": true})"s + std::string(16, '\0')},
      {"UTF-16 with a byte order mark", "\xFF\xFE{\0}\0"s},
      {"an array", "[true, 12]"},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty folder, so its set-aside names count from 1 again.
    std::filesystem::remove_all(documents());
    std::filesystem::create_directories(documents());
    for (int launch = 1; launch <= 2; ++launch) {
      // The first launch replaced the damaged file with defaults, so the damage is put back before
      // the second.
      std::ofstream(settingsFile(), std::ios::binary) << c.bytes;
      // Clears what the previous launch printed, so the message looked for below must come from
      // this one.
      console.str("");
      auto engine = makeEngine();
      auto opts = options();
      opts.DebugMode = true;
      auto state = startApp(*engine, opts);
      EXPECT_EQ(state->settings, SettingsRecord{});
      EXPECT_EQ(nlohmann::json::parse(readFile(settingsFile())), settingsToJson(SettingsRecord{}));
      const std::string aside = "NimbrelAppSettings.json.broken-" + std::to_string(launch);
      EXPECT_EQ(readFile(documents() / aside), c.bytes);
      EXPECT_NE(console.str().find("kept it as " + (documents() / aside).string()), std::string::npos) << console.str();
    }
    // Comparing the full list also covers the empty case, where the content check above would pass
    // even if no copy had been kept.
    EXPECT_EQ(setAsideNames(documents()),
              (std::vector<std::string>{"NimbrelAppSettings.json.broken-1", "NimbrelAppSettings.json.broken-2"}))
        << "a later launch takes a new name";
  }
}

// What the process has read so far, through any file; nothing where the
// kernel does not tell.
std::optional<long long> bytesReadByThisProcess() {
  // The file consists of lines such as "rchar: 1234", read here as pairs of key and number. If it
  // cannot be opened, the first extraction fails and the loop is skipped.
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return std::nullopt;
}

TEST_F(Startup, AnOversizedSettingsFileCountsAsDamagedWithoutBeingRead) {
  std::filesystem::create_directories(documents());
  std::ofstream(settingsFile()) << R"({"LeftHanded": true})";
  constexpr std::uintmax_t size = 100'000'000;
  // The file grows by zero bytes after the valid JSON written above, so its beginning alone would
  // still look like good settings.
  std::filesystem::resize_file(settingsFile(), size);  // sparse: costs no disk
  const auto before = bytesReadByThisProcess();
  if (!before) GTEST_SKIP() << "no /proc/self/io";
  auto engine = makeEngine();
  auto state = startApp(*engine, options());
  // The limit is 50,000,000 bytes rather than zero, since the launch and the counter itself read
  // other files; reading the whole settings file would exceed it by far.
  EXPECT_LT(*bytesReadByThisProcess() - *before, static_cast<long long>(size / 2));
  EXPECT_EQ(state->settings, SettingsRecord{});
  EXPECT_EQ(nlohmann::json::parse(readFile(settingsFile())), settingsToJson(SettingsRecord{}));
  EXPECT_EQ(std::filesystem::file_size(documents() / "NimbrelAppSettings.json.broken-1"), size);
}

TEST_F(Startup, AMissingOrReadableSettingsFileIsNotSetAside) {
  // The first launch finds no settings file and the second finds the one the first wrote, so both
  // situations in the name are covered.
  for (int launch = 0; launch < 2; ++launch) {
    auto engine = makeEngine();
    startApp(*engine, options());
  }
  EXPECT_EQ(setAsideNames(documents()), std::vector<std::string>{});
}

struct DeviceCase {
  const char* platform;
  const char* model;
  bool nook;
  const char* store;
  const char* adsId;
};

// Startup already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class StartupOnDevices : public Startup, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(StartupOnDevices, ChoosesTheStoreOfTheDevice) {
  auto engine = makeEngine(GetParam().platform, GetParam().model);
  auto state = startApp(*engine, options());
  EXPECT_EQ(state->isNook, GetParam().nook);
  EXPECT_EQ(state->RatingOptions.supportedAndroidStores, std::vector<std::string>{GetParam().store});
  EXPECT_EQ(state->AppAdsID, GetParam().adsId);
  EXPECT_EQ(state->GUIScale, 1.5);
}

// The model decides isNook, but the store also depends on the platform: "Nook Tablet" on Win is a
// Nook and still gets "IOS". The Kindle gets "google" because these options leave isAmazonStore
// off.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupOnDevices,
    ::testing::Values(DeviceCase{"Android", "Nook Color", true, "nook", "Quorrel_NimbrelNook_Android"},
                      DeviceCase{"Win", "Nook Tablet", true, "IOS", "Quorrel_NimbrelIOSFree_other"},
                      DeviceCase{"Android", "Kindle Fire", false, "google", "Quorrel_Quorrel_NimbrelAndroid_Android"},
                      DeviceCase{"iPhone OS", "iPad", false, "IOS", "Quorrel_NimbrelIOSFree_other"}));

// Here the build option picks the store, not the device model. The advert unit is the one that the
// devices outside Android get in the table above.
TEST_F(Startup, ThePremiumAmazonBuildPicksAmazonAndKeepsTheAdvertUnit) {
  auto engine = makeEngine("Android", "KFTT");
  auto opts = options();
  opts.isFreeEdition = false;
  opts.isAmazonStore = true;
  auto state = startApp(*engine, opts);
  EXPECT_EQ(state->RatingOptions.supportedAndroidStores, std::vector<std::string>{"amazon"});
  EXPECT_EQ(state->RatingOptions.nookAppEAN, "com.harrowmark.nimbrelprem");
  EXPECT_EQ(state->AppAdsID, "Quorrel_NimbrelIOSFree_other");
}

TEST_F(Startup, UnusableDocumentsStillReachTheMainMenu) {
  // Folders where the catalogue and the settings file should be: neither can be written.
  std::filesystem::create_directories(databaseFile());
  std::filesystem::create_directories(settingsFile());
  auto engine = makeEngine();
  auto state = startApp(*engine, options());
  // Neither failure may hold up the scene change, so the usual 300 is enough here too.
  engine->scheduler().advanceBy(300);
  EXPECT_EQ(engine->scenes().currentName(), "mainmenu");
  EXPECT_EQ(state->settings, SettingsRecord{});
  // The catalogue of this run is built outside the documents folder.
  EXPECT_NE(state->Database, databaseFile().string());
  EXPECT_EQ(state->oSQL->getLessonsByInstrument(Instrument::Guitar)->size(), 85u);
}

TEST_F(Startup, ADamagedCatalogueIsRebuiltOnTheWayToTheMainMenu) {
  std::filesystem::create_directories(documents());
  std::ofstream(databaseFile()) << "not a database";
  auto engine = makeEngine();
  auto state = startApp(*engine, options());
  engine->scheduler().advanceBy(300);
  EXPECT_EQ(engine->scenes().currentName(), "mainmenu");
  // 85 is also the count for the catalogue built outside the documents folder in the test above,
  // so the rebuilt one is complete for this instrument and not just an empty database.
  EXPECT_EQ(state->oSQL->getLessonsByInstrument(Instrument::Guitar)->size(), 85u);
}

TEST_F(Startup, TheStartEventLeavesTheMainMenuOnScreen) {
  auto engine = makeEngine();
  auto state = startApp(*engine, options());
  // The event arrives while the main menu is still only requested. The empty previous name and the
  // single scene on the stage show that it was not opened a second time.
  engine->deliver(engine::AppEvent::Start);
  engine->scheduler().advanceBy(300);
  EXPECT_EQ(engine->scenes().currentName(), "mainmenu");
  EXPECT_EQ(engine->scenes().previousName(), "");
  EXPECT_EQ(engine->stage().scenes().size(), 1u);
}

}  // namespace
}  // namespace nimbrel
