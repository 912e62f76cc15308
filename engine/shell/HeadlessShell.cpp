/*
 * Runs the app with no window, on time that moves when the scheduler is advanced. The app is built
 * first, then the script is parsed against the commands the app registered, then the start event
 * goes out, and last the script runs through a host bound to the same engine.
 */
#include <iostream>

#include "engine/audio/MixerAudio.h"
#include "engine/render/Screenshot.h"
#include "engine/script/ScriptRunner.h"
#include "engine/shell/Shell.h"

namespace engine {

namespace {

class HeadlessHost : public ScriptHost {
 public:
  explicit HeadlessHost(Engine& engine) : engine_(engine) {}
  Engine& engine() override { return engine_; }
  // Does not sleep: the wait is the scheduler moved on by that many milliseconds.
  void wait(double ms) override { engine_.scheduler().advanceBy(ms); }
  bool screenshot(const std::filesystem::path& file) override {
    return writeScreenshot(engine_.stage().root(), engine_.files().resourceDir(), engine_.fonts(), file);
  }

 private:
  Engine& engine_;
};

}  // namespace

int runHeadless(const ShellSettings& settings, const AppStarter& starter, std::ostream& errors) {
  EngineOptions options = engineOptionsFor(settings, true);
  // The mix follows virtual time: a script hears what a user would.
  Engine engine(std::move(options), std::make_unique<MixerAudio>());
  if (starter) starter(engine);
  std::optional<std::vector<ScriptCommand>> script;
  if (settings.script) {
    script = parseScriptSource(*settings.script, engine.scriptCommandNames(), settings.identity.name, errors);
    // A script that does not parse ends the run before the app is started.
    if (!script) return 2;
  }
  engine.deliver(AppEvent::Start);
  engine.scheduler().advanceBy(0);
  if (!script) return 0;
  HeadlessHost host(engine);
  return runScript(*script, host, errors).exitStatus;
}

}  // namespace engine
