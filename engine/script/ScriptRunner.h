#pragma once
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/display/Geometry.h"
#include "engine/script/Script.h"

namespace engine {

class Engine;

// What a script needs from the shell that runs it.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  virtual Engine& engine() = 0;
  // Lets `ms` pass: virtual time when headless, real time with a window.
  virtual void wait(double ms) = 0;
  virtual bool screenshot(const std::filesystem::path& file) = 0;
};

struct ScriptResult {
  int exitStatus = 0;  // 0 ran to its end (or quit); 1 a command failed; 2 a bad argument
  bool quit = false;
};

// The canvas point a `tap NAME` touches: the centre of the visible widget or
// display object of that name.
std::optional<Point> centreOfNamed(Engine& engine, const std::string& name);

// Runs the commands in order; failures are written to `errors` as
// "line N: ..." with what was found instead.
ScriptResult runScript(const std::vector<ScriptCommand>& commands, ScriptHost& host, std::ostream& errors);

}  // namespace engine
