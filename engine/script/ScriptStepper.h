#pragma once
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "engine/display/Geometry.h"
#include "engine/script/Script.h"
#include "engine/script/ScriptRunner.h"
#include "engine/time/Time.h"

namespace engine {

class FrameRecorder;

// Time the script asks to pass before `step` is called again.
struct ScriptWait {
  double ms = 0;
};

// A script run a piece at a time, for shells that cannot block while time
// passes (a browser's frame loop): `step` runs commands until one needs time
// to pass, and says how long, or until the script ends. Time is the engine
// clock's: whoever calls `step` again lets it pass (virtual time headless,
// real time in a window or a page), and a later call that finds it has not
// passed yet just asks for the rest.
//
// `dump -` writes the state to `output` instead of a file; failures go to
// `errors` as "line N: ...".
class ScriptStepper {
 public:
  ScriptStepper(std::vector<ScriptCommand> commands, ScriptHost& host, std::ostream& errors, std::ostream& output);
  ~ScriptStepper();
  ScriptStepper(const ScriptStepper&) = delete;
  ScriptStepper& operator=(const ScriptStepper&) = delete;

  std::variant<ScriptWait, ScriptResult> step();
  bool done() const { return result_.has_value(); }

 private:
  struct Drag {
    Point from;
    Point to;
    double stepMs = 0;
    int steps = 1;
    int done = 0;
  };

  // Runs the command at `next_`; false when it left time to pass.
  bool run(const ScriptCommand& c);
  void beginWait(double ms);
  void commandDone();
  void finish(ScriptResult result);
  void fail(const ScriptCommand& c, const std::string& message);
  void failedFrame(const ScriptCommand& c);

  std::vector<ScriptCommand> commands_;
  ScriptHost& host_;
  std::ostream& errors_;
  std::ostream& output_;
  std::size_t next_ = 0;
  std::optional<Micros> waitUntil_;
  std::optional<Drag> drag_;
  // While recording, waits are cut at every thirtieth of a second and a frame written there.
  std::unique_ptr<FrameRecorder> recorder_;
  Micros nextFrame_ = 0;
  std::string recordFolder_;
  std::optional<ScriptResult> result_;
};

}  // namespace engine
