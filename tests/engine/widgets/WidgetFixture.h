/*
 * Gives the widget tests an engine, a toolkit and helpers that touch, wait and look widgets up by
 * name. Time moves only when a helper advances the scheduler, so a test decides how many frames
 * lie between touches. Lookups that fail record a test failure and return a harmless value, which
 * lets the test run on to its end.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/audio/RecordingAudio.h"
#include "engine/runtime/Engine.h"
#include "engine/widgets/WidgetToolkit.h"
#include "support/TempDir.h"

namespace engine::testing {

// A headless engine on the built resource tree with a toolkit on it and
// theme_2 loaded.
class WidgetTest : public ::testing::Test {
 protected:
  WidgetTest() {
    EngineOptions options;
    options.resourceDir = NIMBREL_RESOURCE_DIR;
    options.documentsDir = documents.path();
    engine = std::make_unique<Engine>(options, std::make_unique<RecordingAudio>());
    toolkit = std::make_unique<WidgetToolkit>(*engine);
    // The result is stored because gtest's ASSERT macros cannot be used in a constructor; a test
    // that depends on the theme asserts it.
    themeLoaded = toolkit->loadTheme("theme_2", "themes/theme_2");
  }
  ~WidgetTest() override {
    // The toolkit holds a reference to the engine, so it has to go first.
    toolkit.reset();
    engine.reset();
  }

  void advance(double ms) { engine->scheduler().advanceBy(ms); }
  void frames(int count) { advance(count * 1000.0 / kFramesPerSecond); }

  void tap(Point p) {
    engine->touchBegan(p);
    engine->touchEnded(p);
  }
  // A touch moved in `steps` moves, one per frame, then released where it is.
  void drag(Point from, Point to, int steps) {
    engine->touchBegan(from);
    // Each frame passes before its move: 60 px in 10 steps is 6 px a frame. No time passes between
    // the last move and the release, so the touch ends at full speed.
    for (int i = 1; i <= steps; ++i) {
      frames(1);
      const double k = static_cast<double>(i) / steps;
      engine->touchMoved({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
    }
    engine->touchEnded(to);
  }

  Point centre(const std::string& name) {
    auto p = toolkit->centreOf(name);
    EXPECT_TRUE(p.has_value()) << name << " has no centre";
    // ASSERT cannot be used in a function that returns a value, so a missing widget gives a point
    // off the screen.
    return p.value_or(Point{-1, -1});
  }
  // The centre of a visible display object (a part of a widget).
  Point partCentre(const std::string& name) {
    auto object = engine->stage().findVisible(name);
    EXPECT_NE(object, nullptr) << "no visible " << name;
    return object ? object->worldCentre() : Point{-1, -1};
  }
  nlohmann::json described(const std::string& name) {
    for (const auto& w : toolkit->describeWidgets()) {
      if (w["name"] == name) return w;
    }
    ADD_FAILURE() << name << " is not described";
    return nlohmann::json::object();
  }

  WindowSpec window(const std::string& name, double width = 400, double height = 300) {
    WindowSpec options;
    options.name = name;
    options.theme = "theme_2";
    options.caption = name;
    options.width = width;
    options.height = height;
    // A height of 300 becomes 450 on screen at this scale, which fits; taller windows may end up
    // with a smaller one.
    options.scale = 1.5;
    return options;
  }

  // Declared before the engine, so the folder is removed after the engine that uses it is gone.
  testsupport::TempDir documents;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<WidgetToolkit> toolkit;
  bool themeLoaded = false;
};

}  // namespace engine::testing
