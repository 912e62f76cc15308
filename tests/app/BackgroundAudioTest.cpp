// Sound stops while the app is in the background and comes back with it: the
// headless app driven by scripts, read back through the driver's dumps and
// the calls the silent audio backend wrote down.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Startup.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/script/ScriptRunner.h"
#include "screens/Scenes.h"
#include "support/TempDir.h"
#include "support/VirtualTimeHost.h"

namespace nimbrel {
namespace {

using testsupport::VirtualTimeHost;

struct BackgroundCase {
  const char* what;
  bool freeEdition;
  bool audioOn;
  const char* toTheBackground;  // script lines up to the suspend
  const char* inTheBackground;  // script lines after it
  const char* whileSuspended;   // the audio state in the dump after the suspend
  const char* afterResume;      // ... and after the resume
  int plays;                    // tracks started in the whole run
  int resumes;                  // tracks resumed in the whole run
};

class BackgroundAudio : public ::testing::TestWithParam<BackgroundCase> {
 protected:
  void start(const BackgroundCase& c) {
    std::filesystem::create_directories(dir / "docs");
    std::ofstream(dir / "docs" / "NimbrelAppSettings.json")
        << R"({"Randomize": false, "LeftHanded": false, "FlipStrings": false, "ShowIntervals": false, "AudioSet": )"
        << (c.audioOn ? "true" : "false") << R"(, "Loop_value": 60, "Theme": "theme_2"})";
    engine::EngineOptions o;
    o.resourceDir = NIMBREL_RESOURCE_DIR;
    o.documentsDir = dir / "docs";
    auto backend = std::make_unique<engine::RecordingAudio>();
    audio = backend.get();
    engine = std::make_unique<engine::Engine>(o, std::move(backend));
    StartupOptions options;
    options.console = &console;
    options.isFreeEdition = c.freeEdition;
    options.registerScenes = registerAppScenes;
    startApp(*engine, options);
    engine->deliver(engine::AppEvent::Start);
    engine->scheduler().advanceBy(0);
  }
  // Runs the lines, then dumps; gives the dump's audio state.
  std::string runThenDump(const std::string& lines) {
    const auto dump = dir / "state.json";
    const auto parsed = engine::parseScript(lines + "dump " + dump.string() + "\n", engine->scriptCommandNames());
    const auto* commands = std::get_if<std::vector<engine::ScriptCommand>>(&parsed);
    if (!commands) {
      ADD_FAILURE() << "a script that does not parse";
      return "no script";
    }
    VirtualTimeHost host(*engine);
    std::ostringstream errors;
    EXPECT_EQ(engine::runScript(*commands, host, errors).exitStatus, 0) << errors.str();
    std::ifstream in(dump);
    const auto state = nlohmann::json::parse(in, nullptr, false);
    return state.is_discarded() ? "no dump" : state["audio"]["state"].get<std::string>();
  }
  int callsStartingWith(const std::string& start) const {
    return static_cast<int>(std::count_if(audio->calls().begin(), audio->calls().end(),
                                          [&start](const std::string& call) { return call.starts_with(start); }));
  }

  testsupport::TempDir dir;
  std::ostringstream console;  // outlives the engine
  std::unique_ptr<engine::Engine> engine;
  engine::RecordingAudio* audio = nullptr;  // owned by the engine
};

TEST_P(BackgroundAudio, ASuspendSilencesEverySoundAndAResumeBringsBackOneTrack) {
  const BackgroundCase& c = GetParam();
  start(c);
  EXPECT_EQ(runThenDump(std::string(c.toTheBackground) + "event suspend\n" + c.inTheBackground), c.whileSuspended)
      << c.what;
  EXPECT_EQ(runThenDump("event resume\nwait 500\nexpect-scene jamsession\n"), c.afterResume) << c.what;
  EXPECT_EQ(callsStartingWith("play "), c.plays) << c.what;
  EXPECT_EQ(callsStartingWith("resume "), c.resumes) << c.what;
}

constexpr const char* kInThePracticeScreen = "wait 300\nopen-lesson 1ecf1afa-7e10-43bd-a614-bb280d3ed1c7\nwait 300\n";
// Chosen from the menu, the lesson comes after the advert, which is showing
// at the suspend; its timer takes the app to the practice screen while it is
// still in the background, and the resume builds that screen anew, so the
// track started in the background is released and a fresh one plays.
constexpr const char* kDuringTheAdvert = "wait 500\ntap pickGuitar\nwait 300\nselect C Major\nwait 9000\n";
constexpr const char* kAMoment = "wait 1000\n";
constexpr const char* kPastTheAdvert = "wait 16000\nexpect-scene jamsession\n";

INSTANTIATE_TEST_SUITE_P(Cases, BackgroundAudio,
                         ::testing::Values(BackgroundCase{"practising with audio on", false, true, kInThePracticeScreen,
                                                          kAMoment, "paused", "playing", 1, 1},
                                           BackgroundCase{"practising with audio off", false, false,
                                                          kInThePracticeScreen, kAMoment, "stopped", "stopped", 0, 0},
                                           BackgroundCase{"suspended during the advert with audio on", true, true,
                                                          kDuringTheAdvert, kPastTheAdvert, "paused", "playing", 2, 0},
                                           BackgroundCase{"suspended during the advert with audio off", true, false,
                                                          kDuringTheAdvert, kPastTheAdvert, "stopped", "stopped", 0,
                                                          0}),
                         [](const auto& c) {
                           std::string name = c.param.what;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

}  // namespace
}  // namespace nimbrel
