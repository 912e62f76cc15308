#include "engine/script/ScriptRunner.h"

#include <iostream>

#include "engine/script/ScriptStepper.h"

namespace engine {

ScriptResult runScript(const std::vector<ScriptCommand>& commands, ScriptHost& host, std::ostream& errors) {
  ScriptStepper stepper(commands, host, errors, std::cout);
  for (;;) {
    auto next = stepper.step();
    if (auto* result = std::get_if<ScriptResult>(&next)) return *result;
    host.wait(std::get<ScriptWait>(next).ms);
  }
}

}  // namespace engine
