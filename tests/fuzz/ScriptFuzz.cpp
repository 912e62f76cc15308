// Script-driver input: parsed as the driver parses a script file, and when it
// parses, run on a fresh headless app. Commands that write files are kept in
// memory or skipped, and time is capped so that no input can stall the run.
#include <algorithm>
#include <variant>

#include "engine/data/Json.h"
#include "engine/script/Script.h"
#include "engine/script/ScriptRunner.h"
#include "engine/script/StateDump.h"
#include "fuzz/FuzzApp.h"
#include "fuzz/FuzzInput.h"
#include "support/TempDir.h"

namespace {

constexpr double kLongestWaitMs = 3000;
constexpr double kLongestRunMs = 10000;

// The folder of the whole run; each input starts a fresh documents folder in it.
const testsupport::TempDir scratch;

class CappedHost : public engine::ScriptHost {
 public:
  explicit CappedHost(engine::Engine& engine) : engine_(engine) {}
  engine::Engine& engine() override { return engine_; }
  void wait(double ms) override {
    const double step = std::clamp(ms, 0.0, kLongestWaitMs);
    spentMs_ += step;
    engine_.scheduler().advanceBy(step);
  }
  // Drawing is fuzzed through session files; here it would only slow the
  // run down, as each fresh app composes its masked pictures again.
  bool screenshot(const std::filesystem::path&) override { return true; }
  bool outOfTime() const { return spentMs_ >= kLongestRunMs; }

 private:
  engine::Engine& engine_;
  double spentMs_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto source = fuzzsupport::bytesOf(data, size);
  const std::set<std::string> appCommands{"open-lesson"};
  const auto parsed = engine::parseScript(source, appCommands);
  const auto* commands = std::get_if<std::vector<engine::ScriptCommand>>(&parsed);
  if (!commands) return 0;

  const auto documents = scratch / "docs";
  std::filesystem::remove_all(documents);
  std::filesystem::create_directories(documents);
  fuzzsupport::FuzzApp app(documents);
  CappedHost host(*app.engine);
  std::ostringstream errors;
  for (auto command : *commands) {
    if (host.outOfTime() || app.engine->quitRequested()) break;
    switch (command.op) {
      case engine::ScriptOp::Record:
      case engine::ScriptOp::RecordStop: continue;
      case engine::ScriptOp::Dump: (void)engine::writeJson(engine::dumpState(*app.engine)); continue;
      case engine::ScriptOp::Drag: command.numbers[4] = std::clamp(command.numbers[4], 0.0, kLongestWaitMs); break;
      default: break;
    }
    if (engine::runScript({command}, host, errors).quit) break;
  }
  return 0;
}
