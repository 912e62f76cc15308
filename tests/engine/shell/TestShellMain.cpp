// Two small scenes on the engine's shell, for end-to-end script tests.
#include "engine/input/Tappable.h"
#include "engine/shell/Shell.h"

namespace {

using namespace engine;

class DemoScene : public Scene {
 public:
  explicit DemoScene(Engine& engine) : engine_(engine) {}
  void create(Group& view) override {
    const auto& d = engine_.display();
    auto background = d.newRect(&view, 1024, 768);
    // With both anchors at 0 the position is the top left corner, so the rectangle covers the
    // screen from 0, 0. SecondScene keeps the default anchors and places its background by the
    // centre, 512, 384.
    background->anchorX = 0;
    background->anchorY = 0;
    background->fill = Color::white();
    auto box = d.newRect(&view, 200, 100);
    box->setName("redBox");
    box->x = 300;
    box->y = 300;
    box->fill = {220, 30, 30, 255};
    // The handler captures this to reach engine_, so it must not run after the scene is gone.
    makeTappable(*box, {[this] { engine_.scenes().gotoScene("second", Transition::slideFromRight(200)); }, nullptr});
    auto bar = d.newImage(&view, "images/tabbar.png", 1026, 51);
    bar->setName("topBar");
    // Half of the width of 1026 puts the left edge at 513 - 513 = 0.
    bar->x = 513;
    bar->y = 25;
    auto greeting = d.newText(&view, "Hello Nimbrel", fonts::RoundedBold, 32);
    greeting->setName("greeting");
    greeting->anchorX = 0;
    greeting->anchorY = 0;
    greeting->x = 30;
    greeting->y = 60;
  }

 private:
  Engine& engine_;
};

class SecondScene : public Scene {
 public:
  explicit SecondScene(Engine& engine) : engine_(engine) {}
  void create(Group& view) override {
    auto background = engine_.display().newRect(&view, 1024, 768);
    background->setName("blueBackground");
    background->x = 512;
    background->y = 384;
    background->fill = {30, 60, 220, 255};
    engine_.display().newText(&view, "Second", fonts::System, 40)->setName("secondTitle");
  }

 private:
  Engine& engine_;
};

void start(Engine& engine) {
  engine.scenes().setPurgeOnSceneChange(true);
  // Both factories are registered before gotoScene asks for one by name, and a factory makes a new
  // scene at each call.
  engine.scenes().registerScene("demo", [&engine] { return std::make_unique<DemoScene>(engine); });
  engine.scenes().registerScene("second", [&engine] { return std::make_unique<SecondScene>(engine); });
  engine.scenes().gotoScene("demo");
  engine.setAppEventHandler([&engine](AppEvent event) {
    auto note = engine.display().newText(&engine.stage().overlay(), std::string("event ") + appEventName(event),
                                         fonts::System, 20);
    note->x = 900;
    // The note is already in the overlay when its size is read. On an empty overlay the first note
    // therefore lies at 700 - 24 = 676 and the next at 652, so that they don't cover one another.
    note->y = 700 - 24.0 * static_cast<double>(engine.stage().overlay().size());
  });
}

}  // namespace

int main(int argc, char** argv) {
  return engine::runProgram(
      argc, argv, {"engine_test_shell", "1.2.3", "engine-test-shell", "Engine test shell", "", "", ""}, start);
}
