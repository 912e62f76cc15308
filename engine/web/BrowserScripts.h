#pragma once
#include <memory>
#include <sstream>

#include "engine/runtime/Engine.h"
#include "engine/script/ScriptStepper.h"

namespace engine {

// The page's script driver: `window.nimbrel.run(text)` hands a script here
// and gets a promise of {status, output}; the script runs a piece each frame
// at the page's real time, one script at a time.
class BrowserScripts : public ScriptHost {
 public:
  explicit BrowserScripts(Engine& engine) : engine_(engine) {}

  // Starts the script of page run `id`; a script that does not parse, or a
  // second one while one runs, ends at once.
  void start(int id, const char* text);
  // Runs the current script on as far as the time that has passed allows.
  void step();

  Engine& engine() override { return engine_; }
  // The frame loop lets time pass; a step that comes too soon waits on.
  void wait(double) override {}
  // Pictures of the page are the test harness's to take.
  bool screenshot(const std::filesystem::path& file) override;

 private:
  void finish(int id, int status, const std::string& output);

  Engine& engine_;
  int running_ = 0;  // the page's id of the script running; 0: none
  std::ostringstream output_;
  std::unique_ptr<ScriptStepper> stepper_;
};

}  // namespace engine
