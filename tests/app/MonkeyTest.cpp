#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>

#include "AppFixture.h"
#include "engine/data/Json.h"

namespace nimbrel {
namespace {

// Visible objects that take touches, anywhere on the stage.
void collectTappable(const engine::DisplayPtr& object, std::vector<engine::DisplayPtr>& out) {
  if (!object->visible || object->alpha <= 0) return;
  if (object->onTouch) out.push_back(object);
  if (auto* group = dynamic_cast<const engine::Group*>(object.get())) {
    for (const auto& child : group->children()) collectTappable(child, out);
  }
}

std::size_t countIn(const engine::Group& group) {
  std::size_t n = 1;
  for (const auto& child : group.children()) {
    if (auto* g = dynamic_cast<const engine::Group*>(child.get())) {
      n += countIn(*g);
    } else {
      ++n;
    }
  }
  return n;
}

// A seeded random user: taps whatever can be tapped, drags, waits, suspends
// and resumes, and after every step checks what must always hold.
class Monkey : public ::testing::Test, public testsupport::AppFixture {
 protected:
  void run(unsigned seed, double simulatedMs) {
    auto engine = makeEngine();
    auto opts = options();
    opts.isFreeEdition = seed % 2 == 0;
    AppState* state = startApp(*engine, opts).get();
    engine->scheduler().advanceBy(300);
    std::mt19937 random(seed);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const std::set<std::string> scenes{"mainmenu", "jamsession", "interactiveads", "passthru", "help", "videos"};
    std::size_t baseline = 0;
    int step = 0;
    while (engine->scheduler().nowMs() < simulatedMs) {
      ++step;
      const int action = pick(100);
      if (action < 60) {
        std::vector<engine::DisplayPtr> tappable;
        collectTappable(engine->stage().root().shared_from_this(), tappable);
        if (!tappable.empty()) {
          const auto target = tappable[static_cast<std::size_t>(pick(static_cast<int>(tappable.size())))];
          const auto p = target->worldCentre();
          engine->touchBegan(p);
          engine->touchEnded(p);
        }
      } else if (action < 70) {
        const engine::Point a{static_cast<double>(pick(1024)), static_cast<double>(pick(768))};
        const engine::Point b{static_cast<double>(pick(1024)), static_cast<double>(pick(768))};
        engine->touchBegan(a);
        for (int i = 1; i <= 5; ++i) {
          engine->scheduler().advanceBy(1000.0 / 60);
          engine->touchMoved({a.x + (b.x - a.x) * i / 5, a.y + (b.y - a.y) * i / 5});
        }
        engine->touchEnded(b);
      } else if (action < 74) {
        engine->deliver(engine::AppEvent::Suspend);
        engine->scheduler().advanceBy(pick(2000));
        engine->deliver(engine::AppEvent::Resume);
      } else {
        engine->scheduler().advanceBy(pick(3000));
      }
      SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step));
      const std::string current = engine->scenes().currentName();
      ASSERT_TRUE(scenes.count(current)) << current;
      ASSERT_LE(engine->stage().scenes().size(), 2u) << "only the current scene, and one sliding out, are drawn";
      if (auto settings = engine::loadJsonFile(settingsFile())) {
        ASSERT_EQ(settings->size(), 7u);
      }
      if (current == "mainmenu" && !engine->scenes().isChanging()) {
        // The scenes and what floats above them; open windows come and go.
        const std::size_t objects = engine->stage().objectCount() - countIn(engine->stage().widgets());
        if (baseline == 0) baseline = objects;
        ASSERT_LE(objects, baseline + 10) << "the menu does not grow from visit to visit";
        ASSERT_LE(engine->scheduler().pendingTimerCount(), 40u);
      }
      ASSERT_LE(state->timerStash.size(), 8u);
    }
  }
};

TEST_F(Monkey, ShortRunsOfTwoSeedsKeepEveryInvariant) {
  for (unsigned seed : {1u, 2u}) run(seed, 5 * 60 * 1000);
}

}  // namespace
}  // namespace nimbrel
