/*
 * Drives one page script at a time: start parses the text and takes the first step at once, later
 * step calls move it on, and finish answers the page under the run's id. A refused script is
 * answered with status 2 and leaves the running one untouched.
 */
#include "engine/web/BrowserScripts.h"

#include <emscripten/emscripten.h>

#include "engine/web/BrowserGlue.h"

namespace engine {

void BrowserScripts::start(int id, const char* text) {
  if (running_ != 0) {
    finish(id, 2, "a script is already running\n");
    return;
  }
  ParsedScript parsed = parseScript(text ? text : "", engine_.scriptCommandNames());
  if (const auto* error = std::get_if<ScriptError>(&parsed)) {
    finish(id, 2, "line " + std::to_string(error->line) + ": " + error->message + "\n");
    return;
  }
  running_ = id;
  output_.str("");
  stepper_ =
      std::make_unique<ScriptStepper>(std::move(std::get<std::vector<ScriptCommand>>(parsed)), *this, output_, output_);
  step();
}

void BrowserScripts::step() {
  if (!stepper_) return;
  const auto next = stepper_->step();
  const auto* result = std::get_if<ScriptResult>(&next);
  if (!result) return;
  const int id = running_;
  const int status = result->exitStatus;
  // The run is cleared before the page is told, so a start made from inside that call is not
  // refused as a second script.
  running_ = 0;
  stepper_.reset();
  finish(id, status, output_.str());
}

bool BrowserScripts::screenshot(const std::filesystem::path& file) {
  output_ << "screenshot " << file.string() << ": the page's test harness takes pictures\n";
  return true;
}

void BrowserScripts::finish(int id, int status, const std::string& output) {
  engine_web_script_finished(id, status, output.c_str());
}

}  // namespace engine
