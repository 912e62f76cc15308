/*
 * Runs a script in one blocking call, stepping it and letting the host pass the time that each
 * step asks for, and finds the point that a named tap touches.
 */
#include "engine/script/ScriptRunner.h"

#include <iostream>

#include "engine/runtime/Engine.h"
#include "engine/script/ScriptStepper.h"

namespace engine {

std::optional<Point> centreOfNamed(Engine& engine, const std::string& name) {
  // Widgets are asked first, so a widget wins over a display object of the same name.
  if (auto* host = engine.widgetHost()) {
    if (auto p = host->centreOf(name)) return p;
  }
  if (auto object = engine.stage().findVisible(name)) return object->worldCentre();
  return std::nullopt;
}

ScriptResult runScript(const std::vector<ScriptCommand>& commands, ScriptHost& host, std::ostream& errors) {
  ScriptStepper stepper(commands, host, errors, std::cout);
  for (;;) {
    auto next = stepper.step();
    if (auto* result = std::get_if<ScriptResult>(&next)) return *result;
    host.wait(std::get<ScriptWait>(next).ms);
  }
}

}  // namespace engine
