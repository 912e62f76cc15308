/*
 * Drives a scene manager through requests, slides, purges and removals, and compares the exact
 * sequence of scene phases it runs. Each test asks for a change with gotoScene, then calls settle
 * or advanceBy on the scheduler, whose after-pass hook lets the manager carry the request out. The
 * scenes write every phase into one shared log, which a test takes and compares as a list, so both
 * the order and the absence of extra phases are checked. Hooks keyed by scene and phase let a test
 * call back into the manager in the middle of a change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/display/Shapes.h"
#include "engine/scene/SceneManager.h"

namespace engine {
namespace {

// Scenes that log their phases, and can run a hook in any phase.
class Harness {
 public:
  Harness() {
    // Without this hook a request would stay pending however far the scheduler is advanced. It
    // captures `this`, so the harness has to stay at one address.
    scheduler.setAfterPassHook([this] { manager.applyPending(); });
  }

  struct LoggingScene : Scene {
    LoggingScene(Harness& h, std::string n) : harness(h), name(std::move(n)) { ++h.constructed[name]; }
    void create(Group& view) override { phase("create", view); }
    void enter(Group& view) override { phase("enter", view); }
    void exit(Group& view) override { phase("exit", view); }
    void destroy(Group& view) override { phase("destroy", view); }
    void phase(const std::string& p, Group& view) {
      // The previous name is read while the phase runs, so the log also pins when it switches:
      // leaving menu logs "menu.exit prev=menu", as the name is already updated by then.
      harness.log.push_back(name + "." + p + " prev=" + harness.manager.previousName());
      if (p == "create") {
        view.insert(std::make_shared<Rectangle>(Size{10, 10}));
        ++state;
      }
      // Runs after the log entry is written, so phases that a hook sets off appear behind the
      // phase that caused them.
      if (auto it = harness.hooks.find(name + "." + p); it != harness.hooks.end()) it->second();
    }
    Harness& harness;
    std::string name;
    int state = 0;  // counts creations of this scene object
  };

  void add(const std::string& name) {
    // The scene's constructor counts itself in `constructed`, which tells a newly built object
    // from an old one whose view was created again.
    manager.registerScene(name, [this, name] { return std::make_unique<LoggingScene>(*this, name); });
  }
  // The cast holds because add() registers nothing but LoggingScene; a null result stays null.
  LoggingScene* get(const std::string& name) { return static_cast<LoggingScene*>(manager.scene(name)); }
  // Empties the log as it returns it, so the next check sees only the phases since this call.
  std::vector<std::string> take() { return std::exchange(log, {}); }

  // Declared first: the manager's destructor still logs into them.
  std::vector<std::string> log;
  std::map<std::string, std::function<void()>> hooks;
  std::map<std::string, int> constructed;
  Scheduler scheduler;
  Group layer;
  SceneManager manager{scheduler, layer};
};

class SceneManagerTest : public ::testing::Test, public Harness {
 protected:
  void SetUp() override {
    for (const char* n : {"menu", "session", "help"}) add(n);
  }
};

// With purging on, the old scene's destroy comes last, after the new scene has entered.
TEST_F(SceneManagerTest, PhasesOfAChangeComeInTheDocumentedOrder) {
  manager.setPurgeOnSceneChange(true);
  manager.gotoScene("menu");
  EXPECT_TRUE(take().empty()) << "requests wait for the next settle point";
  scheduler.settle();
  EXPECT_EQ(take(), (std::vector<std::string>{"menu.create prev=", "menu.enter prev="}));

  manager.gotoScene("session");
  scheduler.settle();
  EXPECT_EQ(take(), (std::vector<std::string>{"menu.exit prev=menu", "session.create prev=menu",
                                              "session.enter prev=menu", "menu.destroy prev=menu"}));
  EXPECT_EQ(manager.currentName(), "session");
  EXPECT_FALSE(manager.hasView("menu"));
  EXPECT_TRUE(manager.isLoaded("menu")) << "purging keeps the scene object";
  ASSERT_EQ(layer.size(), 1u);
  EXPECT_EQ(layer.at(0)->name(), "session");
}

TEST_F(SceneManagerTest, SlideRunsOverItsDurationWithBothViewsMoving) {
  manager.gotoScene("menu");
  scheduler.settle();
  take();
  manager.gotoScene("session", Transition::slideFromRight(200));
  // Advancing by zero starts the slide without moving it: the new view stands a full 1024 to the
  // right, and enter is held back until the 200 have passed.
  scheduler.advanceBy(0);
  EXPECT_EQ(take(), (std::vector<std::string>{"menu.exit prev=menu", "session.create prev=menu"}));
  EXPECT_TRUE(manager.isChanging());
  Group* menuView = manager.view("menu");
  Group* sessionView = manager.view("session");
  EXPECT_EQ(sessionView->x, 1024);
  scheduler.advanceBy(100);
  EXPECT_GT(sessionView->x, 0);
  EXPECT_LT(sessionView->x, 1024);
  EXPECT_LT(menuView->x, 0);
  EXPECT_TRUE(take().empty());
  scheduler.advanceBy(100);
  EXPECT_EQ(take(), (std::vector<std::string>{"session.enter prev=menu"}));
  EXPECT_FALSE(manager.isChanging());
  // Both view pointers are still usable here because purging on change is off, so the old view is
  // detached but not destroyed.
  EXPECT_EQ(sessionView->x, 0);
  EXPECT_EQ(menuView->parent(), nullptr) << "the old view leaves the stage";
  EXPECT_TRUE(manager.hasView("menu")) << "without purge-on-change it is kept";
}

TEST_F(SceneManagerTest, SlideFromLeftComesInFromTheOtherSide) {
  manager.gotoScene("menu");
  scheduler.settle();
  manager.gotoScene("session", Transition::slideFromLeft(200));
  scheduler.advanceBy(50);
  EXPECT_LT(manager.view("session")->x, 0);
  EXPECT_GT(manager.view("menu")->x, 0);
}

TEST_F(SceneManagerTest, PreviousNameSurvivesRemovalAndPurge) {
  manager.gotoScene("menu");
  // Removal works at this point because menu has already exited. Its destroy is therefore logged
  // between session's create and enter.
  scheduler.settle();
  // The new scene removes the one it came from while it is created.
  hooks["session.create"] = [this] { manager.removeScene(manager.previousName()); };
  manager.gotoScene("session");
  scheduler.settle();
  EXPECT_EQ(take(), (std::vector<std::string>{"menu.create prev=", "menu.enter prev=", "menu.exit prev=menu",
                                              "session.create prev=menu", "menu.destroy prev=menu",
                                              "session.enter prev=menu"}));
  EXPECT_FALSE(manager.isLoaded("menu"));
  EXPECT_EQ(manager.previousName(), "menu");
}

TEST_F(SceneManagerTest, PurgeKeepsStateAndRemoveStartsAfresh) {
  manager.gotoScene("menu");
  scheduler.settle();
  manager.gotoScene("session");
  scheduler.settle();
  manager.purgeScene("menu");
  manager.gotoScene("menu");
  scheduler.settle();
  // `state` lives in the scene object, not in its view, so it reaches 2 only if the purge spared
  // the object.
  EXPECT_EQ(get("menu")->state, 2) << "same object, created again";
  EXPECT_EQ(constructed["menu"], 1);

  manager.removeScene("session");
  EXPECT_FALSE(manager.isLoaded("session"));
  manager.gotoScene("session");
  scheduler.settle();
  EXPECT_EQ(get("session")->state, 1) << "a new object";
  EXPECT_EQ(constructed["session"], 2);
}

TEST_F(SceneManagerTest, TheCurrentSceneCannotBePurgedOrRemoved) {
  manager.gotoScene("menu");
  scheduler.settle();
  take();
  manager.purgeScene("menu");
  manager.removeScene("menu");
  EXPECT_TRUE(manager.hasView("menu"));
  EXPECT_TRUE(take().empty());
}

TEST_F(SceneManagerTest, RequestsForTheCurrentOrEnteringSceneAreDropped) {
  manager.gotoScene("menu", Transition::slideFromRight(200));
  manager.gotoScene("menu");  // the start event asks again before it settled
  scheduler.advanceBy(0);
  manager.gotoScene("menu");  // while it is being entered
  // 300 outlasts the slide of 200, and the second 300 leaves time for a wrongly accepted request
  // to show up in the log.
  scheduler.advanceBy(300);
  manager.gotoScene("menu");  // while it is current
  scheduler.advanceBy(300);
  EXPECT_EQ(take(), (std::vector<std::string>{"menu.create prev=", "menu.enter prev="}));
  EXPECT_EQ(layer.size(), 1u);
}

TEST_F(SceneManagerTest, RequestsDuringAChangeWaitAndTheLatestWins) {
  manager.gotoScene("menu");
  scheduler.settle();
  manager.gotoScene("session", Transition::slideFromRight(200));
  scheduler.advanceBy(50);
  manager.gotoScene("help");
  manager.gotoScene("menu");
  // At 150 of 200 the slide is still running, yet session already counts as current. The next 100
  // ends it and lets the waiting request for menu through; help was replaced while waiting and so
  // never loaded.
  scheduler.advanceBy(100);
  EXPECT_EQ(manager.currentName(), "session");
  scheduler.advanceBy(100);
  EXPECT_EQ(manager.currentName(), "menu");
  EXPECT_EQ(manager.previousName(), "session");
  EXPECT_FALSE(manager.isLoaded("help"));
}

TEST_F(SceneManagerTest, ChangesRequestedInsidePhasesRunAfterwards) {
  hooks["menu.enter"] = [this] { manager.gotoScene("session"); };
  manager.gotoScene("menu");
  // One settle carries out both changes, the second being requested from inside the first.
  scheduler.settle();
  EXPECT_EQ(manager.currentName(), "session");
  EXPECT_EQ(take().back(), "session.enter prev=menu");
}

TEST_F(SceneManagerTest, UnknownScenesAreRefused) {
  EXPECT_FALSE(manager.gotoScene("nowhere"));
  scheduler.settle();
  EXPECT_EQ(manager.currentName(), "");
}

TEST_F(SceneManagerTest, ChangeObserverSeesAnimatedChangesOnly) {
  std::vector<bool> seen;
  manager.setChangeObserver([&](bool changing) { seen.push_back(changing); });
  manager.gotoScene("menu");
  scheduler.settle();
  manager.gotoScene("session", Transition::slideFromRight(200));
  scheduler.advanceBy(250);
  // The plain change to menu reports nothing; the slide adds true at its start and false at its
  // end.
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// Told of every scene left, before its exit; not of the first scene, nor of
// a request for the scene already current.
TEST_F(SceneManagerTest, LeaveObserverIsToldOfEachSceneLeftBeforeItsExit) {
  // Writing into the scenes' own log places each notice relative to the exit it must precede.
  manager.setLeaveObserver([this](const std::string& left) { log.push_back("left " + left); });
  manager.gotoScene("menu");
  scheduler.settle();
  manager.gotoScene("menu");
  scheduler.settle();
  manager.gotoScene("session", Transition::slideFromRight(200));
  scheduler.advanceBy(250);
  manager.gotoScene("help");
  scheduler.settle();
  EXPECT_EQ(take(), (std::vector<std::string>{"menu.create prev=", "menu.enter prev=", "left menu",
                                              "menu.exit prev=menu", "session.create prev=menu",
                                              "session.enter prev=menu", "left session", "session.exit prev=session",
                                              "help.create prev=session", "help.enter prev=session"}));
}

}  // namespace
}  // namespace engine
