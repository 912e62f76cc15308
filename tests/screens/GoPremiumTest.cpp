// "Go Premium" on the house advert opens the premium edition's page in the
// store the app was built for; the advert then goes on as after any touch on
// it. Driven by scripts through the headless app, read back from the dumps.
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

// Handed to start-up as an option and expected back at the end of the Nook address.
constexpr const char* kNookEan = "2940000000017";
constexpr const char* kApplePage =
    "https://search.itunes.apple.com/WebObjects/MZSearch.woa/wa/search?media=software&term=Nimbrel%20Premium";

// One device and store, a touch, and the whole list of addresses the app should have opened by
// then; an empty list means none.
struct PremiumCase {
  const char* what;
  const char* platform;
  const char* model;
  bool amazonStore;
  const char* touch;  // the script line that touches the advert
  std::vector<std::string> urls;
};

class GoPremium : public ::testing::TestWithParam<PremiumCase> {
 protected:
  // Builds the engine here because the platform and model go in with the options its constructor
  // takes. startApp comes before Start is delivered, and advancing by 0 runs what is due at once.
  void start(const PremiumCase& c) {
    engine::EngineOptions o;
    o.resourceDir = NIMBREL_RESOURCE_DIR;
    o.documentsDir = dir / "docs";
    o.platformName = c.platform;
    o.deviceModel = c.model;
    engine = std::make_unique<engine::Engine>(o, std::make_unique<engine::RecordingAudio>());
    StartupOptions options;
    options.console = &console;
    options.isFreeEdition = true;
    options.isAmazonStore = c.amazonStore;
    options.nookEan = kNookEan;
    options.registerScenes = registerAppScenes;
    startApp(*engine, options);
    engine->deliver(engine::AppEvent::Start);
    engine->scheduler().advanceBy(0);
  }
  // Runs the lines on the same engine with a dump command added, then reads the dump back; virtual
  // time goes on from call to call. The lines must end in a newline, or the dump command would
  // join the last of them. A script that does not parse fails the test and gives a null value.
  nlohmann::json runThenDump(const std::string& lines) {
    const auto dump = dir / "state.json";
    const auto parsed = engine::parseScript(lines + "dump " + dump.string() + "\n", engine->scriptCommandNames());
    const auto* commands = std::get_if<std::vector<engine::ScriptCommand>>(&parsed);
    if (!commands) {
      ADD_FAILURE() << "a script that does not parse";
      return {};
    }
    VirtualTimeHost host(*engine);
    std::ostringstream errors;
    EXPECT_EQ(engine::runScript(*commands, host, errors).exitStatus, 0) << errors.str();
    std::ifstream in(dump);
    // With exceptions turned off, a missing or broken dump gives a discarded value here instead of
    // a parse error being thrown.
    return nlohmann::json::parse(in, nullptr, false);
  }
  // Searches the whole tree, since the advert may lie inside a group; an empty list gives false.
  // Each object needs a name, as a const lookup requires the key to exist.
  static bool holdsAdvert(const nlohmann::json& objects) {
    return std::any_of(objects.begin(), objects.end(), [](const nlohmann::json& o) {
      return o["name"] == "advertImage" || (o.contains("children") && holdsAdvert(o["children"]));
    });
  }

  testsupport::TempDir dir;
  std::ostringstream console;  // outlives the engine
  std::unique_ptr<engine::Engine> engine;
};

TEST_P(GoPremium, OpensThePremiumPageOfTheStoreAndTheAdvertGoesOn) {
  const PremiumCase& c = GetParam();
  start(c);
  // The advert is reported 400 ms after the notice's 8 s, and shows 15 s.
  const auto touched = runThenDump(std::string("wait 500\ntap pickGuitar\nwait 300\nselect C Major\nwait 9000\n") +
                                   c.touch + "\nwait 100\n");
  // The whole list is compared, so one touch that opened the page twice would fail too.
  EXPECT_EQ(touched["urls"], nlohmann::json(c.urls)) << c.what;
  EXPECT_EQ(touched["scene"], "interactiveads") << c.what;
  EXPECT_TRUE(holdsAdvert(touched["objects"])) << c.what << ": the advert stays until its time is up";

  // The dump before was taken about 9100 ms after the selection. Another 15,000 make 24,100, past
  // the advert's end at 200 + 8000 + 400 + 15,000 = 23,600 and the slide after it.
  const auto after = runThenDump("wait 15000\nexpect-scene jamsession\n");
  EXPECT_FALSE(holdsAdvert(after["objects"])) << c.what;
  EXPECT_EQ(after["urls"], nlohmann::json(c.urls)) << c.what;
}

// The two Nook Color cases differ only in the platform: the model counts on Android and not on
// Win.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoPremium,
    ::testing::Values(PremiumCase{"an Android device",
                                  "Android",
                                  "Pixel",
                                  false,
                                  "tap butGoPremium",
                                  {"https://play.google.com/store/apps/details?id=com.harrowmark.nimbrelprem"}},
                      PremiumCase{"an Android build for Amazon",
                                  "Android",
                                  "Pixel",
                                  true,
                                  "tap butGoPremium",
                                  {"https://www.amazon.com/gp/mas/dl/android?p=com.harrowmark.nimbrelprem"}},
                      PremiumCase{"a Nook Color",
                                  "Android",
                                  "Nook Color",
                                  false,
                                  "tap butGoPremium",
                                  {std::string("https://www.barnesandnoble.com/w/?ean=") + kNookEan}},
                      PremiumCase{"an iPhone", "iPhone OS", "iPhone", false, "tap butGoPremium", {kApplePage}},
                      PremiumCase{"a Nook Color on Win", "Win", "Nook Color", false, "tap butGoPremium", {kApplePage}},
                      PremiumCase{"the desktop", "Linux", "Desktop", false, "tap butGoPremium", {kApplePage}},
                      PremiumCase{"a touch elsewhere on the advert", "Android", "Pixel", false, "tap-at 100 100", {}}),
    [](const auto& c) {
      // googletest wants letters, digits and underscores in a name, so the spaces are replaced.
      // The text in what must hold no other signs and must differ from case to case.
      std::string name = c.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

}  // namespace
}  // namespace nimbrel
