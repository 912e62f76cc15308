// A seeded random user (MonkeyUser) drives the headless app through every
// screen, window and event, its microphone fed with the notes listen mode
// waits for; after every step the test checks what must always hold, and at
// the end that the run reached everything a user can.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "AppFixture.h"
#include "MonkeyUser.h"
#include "engine/data/Json.h"
#include "engine/runtime/WidgetHost.h"
#include "engine/store/StorePopup.h"
#include "engine/video/HeadlessVideoPlayer.h"
#include "screens/MainMenuScene.h"
#include "session/JamSessionScene.h"
#include "session/PracticeControls.h"

namespace nimbrel {
namespace {

// Seeds and simulated minutes per seed: NIMBREL_MONKEY_SEEDS="1,2,3" and
// NIMBREL_MONKEY_MINUTES=120 for a long run, a short one otherwise;
// NIMBREL_MONKEY_TRACE=1 prints every step.
const std::vector<unsigned> kDefaultSeeds{1, 2, 3};

std::vector<unsigned> seedsToRun() {
  std::vector<unsigned> seeds;
  if (const char* text = std::getenv("NIMBREL_MONKEY_SEEDS")) {
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
      if (!item.empty()) seeds.push_back(static_cast<unsigned>(std::stoul(item)));
    }
  }
  if (seeds.empty()) seeds = kDefaultSeeds;
  return seeds;
}

double minutesPerSeed() {
  const char* text = std::getenv("NIMBREL_MONKEY_MINUTES");
  // Text that is no number counts as 0 minutes: the loop then takes no step and the check on
  // visited scenes fails.
  return text ? std::atof(text) : 5.0;
}

// From this length on, every seed alone reaches everything.
constexpr double kLongRunMinutes = 30;

bool tracing() { return std::getenv("NIMBREL_MONKEY_TRACE") != nullptr; }

// What the default seeds reach between them, and every seed of a long run.
const std::vector<std::string>& everythingReachable() {
  static const std::vector<std::string> all{
      "scene:mainmenu", "scene:jamsession", "scene:interactiveads", "scene:help", "scene:videos", "scene:progress",
      // the main menu, its windows and the screens it leads to
      "tap:butVideos", "tap:butHelp", "tap:butProgress", "tap:butCopyright", "tap:stars",
      "window:" + std::string(kLessonsWindow), "widget:" + std::string(kLessonsList),
      "window:" + std::string(kCopyrightWindow), "window:" + std::string(engine::StorePopup::kWindow),
      "tap:butGettingStarted", "tap:butWalkingScales", "video:playing", "help:slides", "tap:exportCsv",
      // the practice screen and its settings window
      "tap:butPlay", "tap:butListen", "tap:butNext", "tap:butPrev", "tap:butRestart", "tap:butLoop", "tap:butSet",
      "tap:butHome", "window:" + std::string(kSettingsWindow), "widget:" + std::string(kTempoSlider),
      "widget:" + std::string(kMetronomeSwitch), "widget:" + std::string(kBarsSwitch),
      "widget:" + std::string(kBarsSlider), "widget:" + std::string(kLoopSlider), "widget:LeftHanded",
      "widget:FlipStrings", "widget:ShowIntervals", "widget:AudioSet", "widget:buttonSave", "widget:buttonCancel",
      // listen mode, hearing the microphone
      "microphone:notes", "listen:listening", "listen:heard", "listen:wrong", "listen:result", "listen:resultShown",
      // keys and the application's events, alone and in the frame of a tap or a key
      "key:Escape", "key:Back", "key:Left", "key:Right", "key:Space", "key:F11", "event:start", "event:suspend",
      "event:resume", "event:exit", "command:open-lesson", "frame:start", "frame:resume", "frame:suspend-resume",
      "frame:open-lesson", "frame:exit", "frame:suspend"};
  return all;
}

// What of everything reachable `reached` lacks; the advert only shows in
// the free edition.
std::string missing(const std::set<std::string>& reached, bool withAdvert) {
  std::string missed;
  for (const auto& thing : everythingReachable()) {
    if (!reached.count(thing) && (withAdvert || thing != "scene:interactiveads")) missed += " " + thing;
  }
  return missed;
}

// The headless player, noting the scene that each video starts on.
class WatchedVideoPlayer : public engine::VideoPlayer {
 public:
  WatchedVideoPlayer(engine::Engine& engine, std::vector<std::string>& startedOn)
      : engine_(engine), player_(engine.scheduler()), startedOn_(startedOn) {}
  void play(const std::filesystem::path& file, std::function<void()> onEnded) override {
    startedOn_.push_back(engine_.scenes().currentName());
    player_.play(file, std::move(onEnded));
  }
  bool isPlaying() const override { return player_.isPlaying(); }
  void close() override { player_.close(); }

 private:
  engine::Engine& engine_;
  engine::HeadlessVideoPlayer player_;
  std::vector<std::string>& startedOn_;
};

// How many objects of each name the tree holds (unnamed ones under their
// nearest named ancestor's name and "/"), to tell what a screen gained.
void countNames(const engine::DisplayObject& object, const std::string& named, std::map<std::string, int>& out) {
  const std::string name = object.name().empty() ? named + "/" : object.name();
  ++out[name];
  if (auto* group = dynamic_cast<const engine::Group*>(&object)) {
    for (const auto& child : group->children()) countNames(*child, object.name().empty() ? named : name, out);
  }
}

std::string gained(const std::map<std::string, int>& before, const std::map<std::string, int>& now) {
  std::string out;
  for (const auto& [name, count] : now) {
    const auto was = before.find(name);
    const int more = count - (was == before.end() ? 0 : was->second);
    if (more > 0) out += " " + name + " +" + std::to_string(more);
  }
  return out;
}

class Monkey : public ::testing::Test, public testsupport::AppFixture {
 protected:
  // The app as a user starts it: on the documents folder of every run
  // before, with its start event. Its local time goes on from the first
  // run's, whatever the day the test runs on, so a replay sees the same
  // days and times as the run it replays.
  void launch(unsigned seed, double pastRunsMs) {
    engine_.reset();  // one app on the folder at a time
    engine_ = makeEngine();
    engine_->device().fixLocalTime({{2026, 3, 2}, 9, 0, 0},
                                   [e = engine_.get(), pastRunsMs] { return pastRunsMs + e->scheduler().nowMs(); });
    engine_->setVideoPlayer(std::make_unique<WatchedVideoPlayer>(*engine_, videosStartedOn_));
    auto opts = options();
    opts.isFreeEdition = isFreeEdition(seed);
    state_ = startApp(*engine_, opts).get();
    engine_->deliver(engine::AppEvent::Start);
    engine_->scheduler().advanceBy(300);
  }

  static bool isFreeEdition(unsigned seed) { return seed % 2 == 0; }

  void run(unsigned seed, double simulatedMs) {
    const std::string replay = "replay: NIMBREL_MONKEY_SEEDS=" + std::to_string(seed) +
                               " NIMBREL_MONKEY_MINUTES=" + (std::ostringstream{} << simulatedMs / 60000).str() +
                               " app_tests --gtest_filter=Monkey.*";
    // Printed first, so a sanitizer's abort still leaves the line to replay it.
    std::cerr << "seed " << seed << " starts; " << replay << '\n';
    // Each seed on a folder of its own, as its replay starts.
    documentsDir = dir / ("seed" + std::to_string(seed)) / "docs";
    objectsSeen_.clear();
    launch(seed, 0);
    testsupport::MonkeyUser user(seed, dir / ("seed" + std::to_string(seed)) / "microphone");
    double pastRuns = 0;  // simulated time of the app's runs before this one
    int step = 0, launches = 1;
    std::set<std::string> visited;
    while (pastRuns + engine_->scheduler().nowMs() < simulatedMs) {
      ++step;
      std::string done;
      const auto after = user.act(*engine_, *state_, done);
      if (tracing()) std::cerr << "seed " << seed << " step " << step << ": " << done << '\n';
      SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step) + " (" + done + "); " + replay);
      if (after == testsupport::MonkeyUser::After::Exited) {
        pastRuns += engine_->scheduler().nowMs();
        launch(seed, pastRuns);
        ++launches;
      }
      user.look(*engine_, *state_);
      visited.insert(engine_->scenes().currentName());
      checkInvariants();
      if (HasFatalFailure()) return;
    }
    engine_.reset();
    for (const auto& thing : user.reached()) reached_.insert(thing);
    // A user who stays on one screen tests little; one who goes on long
    // enough sees everything.
    EXPECT_GE(visited.size(), 4u) << "seed " << seed;
    if (simulatedMs >= kLongRunMinutes * 60 * 1000) {
      const std::string missed = missing(user.reached(), isFreeEdition(seed));
      EXPECT_TRUE(missed.empty()) << "seed " << seed << " never reached:" << missed;
    }
    std::cerr << "seed " << seed << ": " << step << " steps, " << launches << " launches, " << objectsSeen_.size()
              << " screens, " << user.reached().size() << " things reached, scenes:";
    for (const auto& name : visited) std::cerr << ' ' << name;
    std::cerr << '\n';
  }

  void checkInvariants() {
    engine::Engine& engine = *engine_;
    const std::string current = engine.scenes().currentName();
    ASSERT_TRUE(kScenes.count(current)) << current;

    // Only the current scene, and while changing the one sliding out, draw.
    const auto& drawn = engine.stage().scenes().children();
    ASSERT_LE(drawn.size(), 2u);
    for (const auto& view : drawn) {
      const bool ofCurrent = view.get() == engine.scenes().view(current);
      const bool ofPrevious =
          engine.scenes().isChanging() && view.get() == engine.scenes().view(engine.scenes().previousName());
      ASSERT_TRUE(ofCurrent || ofPrevious) << "a view on the stage belongs to no scene on screen";
    }

    // Windows belong to the scene that opened them and go when it is left.
    if (!engine.scenes().isChanging() && engine.widgetHost()) {
      for (const auto& w : engine.widgetHost()->describeWidgets()) {
        if (w.value("kind", "") != "window") continue;
        const auto owners = kWindowsOf.find(current);
        const std::string name = w.value("name", "");
        ASSERT_TRUE(owners != kWindowsOf.end() && owners->second.count(name))
            << "window " << name << " is open on " << current;
      }
    }

    // A video starts only from the videos screen; the microphone is open
    // only while a practice screen exists to listen.
    for (const auto& scene : std::exchange(videosStartedOn_, {})) {
      ASSERT_EQ(scene, "videos") << "a video started on another screen";
    }
    if (!engine.scenes().isLoaded("jamsession")) ASSERT_FALSE(engine.audio().listening());

    if (auto settings = engine::loadJsonFile(settingsFile())) {
      ASSERT_EQ(settings->size(), 7u);
    }
    ASSERT_LE(state_->timerStash.size(), 8u);
    ASSERT_LE(engine.scheduler().pendingTimerCount(), 40u);
    ASSERT_LE(engine.scheduler().frameListenerCount(), 12u);

    // What a settled screen holds, by what it shows (the selection, the
    // settings, every distinct text on it): the same screen must not hold
    // more on a later visit. Data that grows, as the weakest positions of
    // the progress screen, or another position of a lesson, shows other texts.
    if (!engine.scenes().isChanging() && engine.stage().widgets().children().empty()) {
      const auto& s = state_->settings;
      std::string screen = current + "|" + state_->AppIDCode + "|" + std::string(codeOf(state_->SelectedInstrument));
      for (bool flag : {s.LeftHanded, s.FlipStrings, s.ShowIntervals, s.AudioSet}) screen += flag ? "1" : "0";
      // Lit notes, listen mode's marks and its result panel are what the
      // screen shows, not growth.
      for (const char* shown : {"litGroup", "wrongGroup"}) {
        const auto group = std::dynamic_pointer_cast<engine::Group>(engine.stage().findVisible(shown));
        screen += "|" + std::to_string(group ? group->size() : 0);
      }
      screen += engine.stage().findVisible("listenResult") ? "|result" : "";
      std::set<std::string> texts;
      for (const auto& text : engine.stage().visibleTexts()) texts.insert(text->text());
      for (const auto& text : texts) screen += "|" + text;
      const std::size_t objects = engine.stage().objectCount();
      std::map<std::string, int> names;
      countNames(engine.stage().root(), "", names);
      auto [seen, first] = objectsSeen_.try_emplace(screen, objects, names);
      if (!first) {
        ASSERT_LE(objects, seen->second.first + 10)
            << screen << " holds more than on an earlier visit:" << gained(seen->second.second, names);
      }
    }
  }

  const std::set<std::string> kScenes{"mainmenu", "jamsession", "interactiveads", "passthru",
                                      "help",     "videos",     "progress"};
  const std::map<std::string, std::set<std::string>> kWindowsOf{
      {"mainmenu", {kLessonsWindow, kCopyrightWindow, engine::StorePopup::kWindow}}, {"jamsession", {kSettingsWindow}}};
  std::unique_ptr<engine::Engine> engine_;
  AppState* state_ = nullptr;                 // kept alive by engine_
  std::vector<std::string> videosStartedOn_;  // scenes, since the last check
  // Per screen, the objects it held on its first visit, and their names.
  std::map<std::string, std::pair<std::size_t, std::map<std::string, int>>> objectsSeen_;
  std::set<std::string> reached_;  // by every seed run so far
};

TEST_F(Monkey, SeededRunsKeepEveryInvariantAndReachEverything) {
  const double minutes = minutesPerSeed();
  const auto seeds = seedsToRun();
  for (unsigned seed : seeds) {
    run(seed, minutes * 60 * 1000);
    if (HasFatalFailure()) return;
  }
  // A short replay of one seed need not reach everything.
  if (seeds != kDefaultSeeds) return;
  const std::string missed = missing(reached_, true);
  EXPECT_TRUE(missed.empty()) << "never reached:" << missed;
}

}  // namespace
}  // namespace nimbrel
