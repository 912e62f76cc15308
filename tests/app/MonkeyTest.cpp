/*
 * Drives the whole app with random input on a virtual clock and checks a fixed set of limits after
 * each step. Seeds and minutes come from the environment; each seed gets its own engine and app
 * and one generator, from which the actions and their coordinates are drawn. A step describes the
 * open widgets, acts through touches, app events or waiting, then checks scenes, views, windows,
 * settings and counts. A failed check carries the seed, the step and a command for replaying it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>

#include "AppFixture.h"
#include "engine/data/Json.h"
#include "engine/runtime/WidgetHost.h"
#include "engine/store/StorePopup.h"
#include "screens/MainMenuScene.h"
#include "session/JamSessionScene.h"

namespace nimbrel {
namespace {

// Visible objects that take touches, anywhere on the stage.
void collectTappable(const engine::DisplayPtr& object, std::vector<engine::DisplayPtr>& out) {
  // A hidden or fully transparent group ends the walk here, so its children stay out even if they
  // are visible themselves.
  if (!object->visible || object->alpha <= 0) return;
  if (object->onTouch) out.push_back(object);
  if (auto* group = dynamic_cast<const engine::Group*>(object.get())) {
    for (const auto& child : group->children()) collectTappable(child, out);
  }
}

// Seeds and simulated minutes per seed: NIMBREL_MONKEY_SEEDS="1,2,3" and
// NIMBREL_MONKEY_MINUTES=120 for a long run, a short one otherwise.
std::vector<unsigned> seedsToRun() {
  std::vector<unsigned> seeds;
  if (const char* text = std::getenv("NIMBREL_MONKEY_SEEDS")) {
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
      // "3,,7" gives 3 and 7; an item that does not start with a number makes stoul throw.
      if (!item.empty()) seeds.push_back(static_cast<unsigned>(std::stoul(item)));
    }
  }
  // The two default seeds differ in parity, so a short run covers both values of isFreeEdition.
  if (seeds.empty()) seeds = {1, 2};
  return seeds;
}

double minutesPerSeed() {
  const char* text = std::getenv("NIMBREL_MONKEY_MINUTES");
  // Text that is no number counts as 0 minutes: the loop then takes no step and the check on
  // visited scenes fails.
  return text ? std::atof(text) : 5.0;
}

// A seeded random user: taps whatever can be tapped, works the widgets
// (switches, list rows, sliders, window drags), drags anywhere, waits,
// suspends and resumes; after every step it checks what must always hold.
class Monkey : public ::testing::Test, public testsupport::AppFixture {
 protected:
  void run(unsigned seed, double simulatedMs) {
    auto engine = makeEngine();
    auto opts = options();
    opts.isFreeEdition = seed % 2 == 0;
    AppState* state = startApp(*engine, opts).get();
    engine->scheduler().advanceBy(300);
    // The standard leaves the distributions' algorithms open, so a seed is sure to repeat a run
    // only with the same standard library.
    std::mt19937 random(seed);
    // Gives 0 to n - 1; n must be at least 1, so callers rule out empty lists first.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    // Stays in the middle 90 percent, clear of the edges: centre 100 and size 200 give 10 to 190.
    auto within = [&](double centre, double size) {
      return centre + std::uniform_real_distribution<double>(-0.45, 0.45)(random) * size;
    };
    // Time passes before each move, so the app can run a frame between moves. From x 0 to 100 in 4
    // frames the moves land on 25, 50, 75 and 100, and the release comes at the last point.
    auto drag = [&](engine::Point a, engine::Point b, int frames) {
      engine->touchBegan(a);
      for (int i = 1; i <= frames; ++i) {
        engine->scheduler().advanceBy(1000.0 / 60);
        engine->touchMoved({a.x + (b.x - a.x) * i / frames, a.y + (b.y - a.y) * i / frames});
      }
      engine->touchEnded(b);
    };
    const std::set<std::string> scenes{"mainmenu", "jamsession", "interactiveads", "passthru",
                                       "help",     "videos",     "progress"};
    // A scene without an entry here may have no window open at all.
    const std::map<std::string, std::set<std::string>> windowsOf{
        {"mainmenu", {kLessonsWindow, kCopyrightWindow, engine::StorePopup::kWindow}},
        {"jamsession", {kSettingsWindow}}};
    // What a settled screen holds, by what is on it: the same screen must not
    // hold more on a later visit.
    std::map<std::string, std::size_t> objectsSeen;
    std::set<std::string> visited;
    int step = 0;
    const std::string replay = "replay: NIMBREL_MONKEY_SEEDS=" + std::to_string(seed) +
                               " NIMBREL_MONKEY_MINUTES=" + (std::ostringstream{} << simulatedMs / 60000).str() +
                               " app_tests --gtest_filter=Monkey.*";
    // Taps advance no time themselves; drags, suspensions and waits bring the loop to its end.
    while (engine->scheduler().nowMs() < simulatedMs) {
      ++step;
      // Of 100 values, 40 tap, 20 work a widget, 8 drag, 4 suspend and 28 wait. With no widget
      // open, 40 to 59 fall through to the free drag, which then gets 28.
      const int action = pick(100);
      const nlohmann::json widgets =
          engine->widgetHost() ? engine->widgetHost()->describeWidgets() : nlohmann::json::array();
      if (action < 40) {
        std::vector<engine::DisplayPtr> tappable;
        collectTappable(engine->stage().root().shared_from_this(), tappable);
        if (!tappable.empty()) {
          const auto target = tappable[static_cast<std::size_t>(pick(static_cast<int>(tappable.size())))];
          // Read once, so press and release hit the same point even if the press moves the object.
          const auto p = target->worldCentre();
          engine->touchBegan(p);
          engine->touchEnded(p);
        }
      } else if (action < 60 && !widgets.empty()) {
        const auto& w = widgets[static_cast<std::size_t>(pick(static_cast<int>(widgets.size())))];
        const std::string kind = w.value("kind", "");
        const double x = w.value("x", 0.0), y = w.value("y", 0.0);
        const double width = w.value("width", 0.0), height = w.value("height", 0.0);
        if (kind == "slider") {
          drag({within(x, width), y}, {within(x, width), y}, 1 + pick(8));
        } else if (kind == "window") {
          // y is the centre, so the grip lies 20 below the top edge: y 400 and height 300 give
          // 270.
          const engine::Point grip{x, y - height / 2 + 20};
          drag(grip, {grip.x + pick(400) - 200, grip.y + pick(400) - 200}, 1 + pick(8));
        } else if (kind == "list") {
          if (pick(3) == 0) {
            drag({x, within(y, height)}, {x, within(y, height)}, 1 + pick(8));
          } else {
            const engine::Point p{within(x, width), within(y, height)};
            engine->touchBegan(p);
            engine->touchEnded(p);
          }
        } else {
          const engine::Point p{x, y};
          engine->touchBegan(p);
          engine->touchEnded(p);
        }
      } else if (action < 68) {
        const engine::Point a{static_cast<double>(pick(1024)), static_cast<double>(pick(768))};
        const engine::Point b{static_cast<double>(pick(1024)), static_cast<double>(pick(768))};
        drag(a, b, 5);
      } else if (action < 72) {
        engine->deliver(engine::AppEvent::Suspend);
        engine->scheduler().advanceBy(pick(2000));
        engine->deliver(engine::AppEvent::Resume);
      } else {
        // One wait in ten may last up to 30 seconds, the others stay under 3.
        engine->scheduler().advanceBy(pick(pick(10) == 0 ? 30000 : 3000));
      }
      // Lives until the end of this pass of the loop, so it marks the failures of the checks
      // below.
      SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step) + "; " + replay);
      const std::string current = engine->scenes().currentName();
      ASSERT_TRUE(scenes.count(current)) << current;
      visited.insert(current);

      // Only the current scene, and while changing the one sliding out, draw.
      const auto& drawn = engine->stage().scenes().children();
      ASSERT_LE(drawn.size(), 2u);
      for (const auto& view : drawn) {
        const bool ofCurrent = view.get() == engine->scenes().view(current);
        const bool ofPrevious =
            engine->scenes().isChanging() && view.get() == engine->scenes().view(engine->scenes().previousName());
        ASSERT_TRUE(ofCurrent || ofPrevious) << "a view on the stage belongs to no scene on screen";
      }

      // Windows belong to the scene that opened them and go when it is left.
      if (!engine->scenes().isChanging() && engine->widgetHost()) {
        // Described afresh, since the action may have opened or closed windows after the first
        // description.
        for (const auto& w : engine->widgetHost()->describeWidgets()) {
          if (w.value("kind", "") != "window") continue;
          const auto owners = windowsOf.find(current);
          const std::string name = w.value("name", "");
          ASSERT_TRUE(owners != windowsOf.end() && owners->second.count(name))
              << "window " << name << " is open on " << current;
        }
      }

      // If nothing can be loaded, the check is skipped.
      if (auto settings = engine::loadJsonFile(settingsFile())) {
        ASSERT_EQ(settings->size(), 7u);
      }
      // These are ceilings rather than exact counts: they catch timers and listeners that pile up
      // over a long run.
      ASSERT_LE(state->timerStash.size(), 8u);
      ASSERT_LE(engine->scheduler().pendingTimerCount(), 40u);
      ASSERT_LE(engine->scheduler().frameListenerCount(), 12u);

      // A scene change or an open widget adds objects of its own, so counts are compared only
      // without them.
      if (!engine->scenes().isChanging() && engine->stage().widgets().children().empty()) {
        const auto& s = state->settings;
        std::string screen = current + "|" + state->AppIDCode + "|" + std::string(codeOf(state->SelectedInstrument));
        for (bool flag : {s.LeftHanded, s.FlipStrings, s.ShowIntervals, s.AudioSet}) screen += flag ? "1" : "0";
        const std::size_t objects = engine->stage().objectCount();
        // emplace keeps the first count, so slow growth adds up against it: after 100 objects, 104
        // and 108 pass but 112 fails.
        auto [seen, first] = objectsSeen.emplace(screen, objects);
        if (!first) {
          ASSERT_LE(objects, seen->second + 10) << screen << " holds more than on an earlier visit";
        }
      }
    }
    // A user who stays on one screen tests little.
    EXPECT_GE(visited.size(), 4u) << "seed " << seed;
    std::cerr << "seed " << seed << ": " << step << " steps, " << objectsSeen.size() << " screens, scenes:";
    for (const auto& name : visited) std::cerr << ' ' << name;
    std::cerr << '\n';
  }
};

TEST_F(Monkey, SeededRunsKeepEveryInvariant) {
  const double minutes = minutesPerSeed();
  // A failed ASSERT leaves only run, so the remaining seeds still get their turn.
  for (unsigned seed : seedsToRun()) run(seed, minutes * 60 * 1000);
}

}  // namespace
}  // namespace nimbrel
