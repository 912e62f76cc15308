/*
 * Runs a parsed script against a real window holding a list, a switch and a button, and checks
 * that an engine knows its toolkit just as long as that toolkit exists. Each script command goes
 * through a host that wraps the fixture's engine, and the callbacks given to the widgets record
 * what the commands set off. Waits move the scheduler's virtual clock, so the pauses between
 * commands take no real time.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "WidgetFixture.h"
#include "engine/script/ScriptRunner.h"

namespace engine::testing {
namespace {

class VirtualTimeHost : public ScriptHost {
 public:
  explicit VirtualTimeHost(Engine& engine) : engine_(engine) {}
  Engine& engine() override { return engine_; }
  void wait(double ms) override { engine_.scheduler().advanceBy(ms); }
  bool screenshot(const std::filesystem::path&) override { return false; }

 private:
  Engine& engine_;
};

using ScriptDrivenTest = WidgetTest;

// The script driver reaches widgets through the toolkit: `select` reveals a
// row of a list, `tap` finds widgets and their named parts.
TEST_F(ScriptDrivenTest, SelectAndTapReachListRowsButtonsAndSwitches) {
  ASSERT_TRUE(toolkit->newWindow(window("w", 420, 0)));
  auto data = std::make_shared<ListData>();
  // At a height of 200, 85 rows would have under 2.4 units each, so the last row starts out of
  // view and has to be revealed first.
  for (int i = 1; i <= 85; ++i) data->rows.push_back({29, "Row " + std::to_string(i), {}});
  std::vector<int> chosen;
  ListSpec list;
  list.name = "rows";
  list.window = "w";
  list.data = data;
  list.height = 200;
  list.onSelect = [&](const std::string&, const ListData&, const ListRow&, int position) {
    chosen.push_back(position);
  };
  ASSERT_TRUE(toolkit->newList(list));
  SwitchSpec toggle;
  toggle.name = "sound";
  toggle.window = "w";
  toggle.captionOn = "Sound On";
  toggle.captionOff = "Sound Off";
  toggle.y = 210;
  ASSERT_TRUE(toolkit->newSwitch(toggle));
  bool closed = false;
  ButtonSpec ok;
  ok.name = "ok";
  ok.window = "w";
  ok.caption = "OK";
  ok.placement = Placement::BottomFull;
  // Destroys the window that owns this button from inside the button's own release callback.
  ok.onRelease = [&] {
    closed = true;
    toolkit->destroy("w");
  };
  ASSERT_TRUE(toolkit->newButton(ok));

  const auto parsed =
      parseScript("select Row 85\nwait 20\nselect Row 2\nwait 20\ntap sound\nexpect-text Sound On\ntap ok\nwait 20\n");
  ASSERT_TRUE(std::holds_alternative<std::vector<ScriptCommand>>(parsed));
  VirtualTimeHost host(*engine);
  std::ostringstream errors;
  const ScriptResult result = runScript(std::get<std::vector<ScriptCommand>>(parsed), host, errors);
  EXPECT_EQ(result.exitStatus, 0) << errors.str();
  // Positions count from 1: "Row 85" reports 85, not 84.
  EXPECT_EQ(chosen, (std::vector<int>{85, 2}));
  EXPECT_TRUE(closed);
  EXPECT_EQ(engine->widgetHost(), toolkit.get());

  // The tap on `ok` destroyed `w` and its list, so a row that could be selected before now makes
  // the run end with status 1.
  const auto missing = parseScript("select Row 1\n");
  std::ostringstream more;
  EXPECT_EQ(runScript(std::get<std::vector<ScriptCommand>>(missing), host, more).exitStatus, 1)
      << "the window and its list are gone";
}

TEST(WidgetHostRegistration, TheToolkitRegistersWhileItLives) {
  EngineOptions options;
  options.resourceDir = NIMBREL_RESOURCE_DIR;
  testsupport::TempDir documents;
  options.documentsDir = documents.path();
  Engine engine(options, std::make_unique<RecordingAudio>());
  {
    // The inner scope ends the toolkit before the engine it refers to, which lets the engine be
    // asked afterwards.
    WidgetToolkit toolkit(engine);
    EXPECT_EQ(engine.widgetHost(), &toolkit);
  }
  EXPECT_EQ(engine.widgetHost(), nullptr);
}

}  // namespace
}  // namespace engine::testing
