#pragma once
// The script format that drives the app for tests and tools, UTF-8 with or
// without a byte-order mark. One command a line; '#' starts a comment;
// blank lines are skipped:
//   wait MS | tap NAME | tap-at X Y | drag X1 Y1 X2 Y2 MS | select TEXT
//   key Escape|Back|Left|Right|Space|F11
//   event start|suspend|resume|exit | screenshot FILE | dump FILE
//   expect-scene NAME | expect-text TEXT | quit
//   record DIR (frames at 30 a second while time passes) | record-stop
//   record-audio FILE (the mix as a 16-bit stereo WAV while time passes)
//   record-audio-stop
//   listen FILE (a 16-bit WAV is the microphone from now on, fed as time
//   passes) | listen-stop
//   local-time YYYY-MM-DDTHH:MM:SS (the device's local time from now on,
//   moving on with the engine's clock)
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/input/Key.h"
#include "engine/runtime/AppEvents.h"

namespace engine {

enum class ScriptOp {
  Wait,
  Tap,
  TapAt,
  Drag,
  Select,
  Key,
  Event,
  Screenshot,
  Dump,
  ExpectScene,
  ExpectText,
  Quit,
  Record,
  RecordStop,
  RecordAudio,
  RecordAudioStop,
  Listen,
  ListenStop,
  LocalTime,
  AppCommand
};

struct ScriptCommand {
  ScriptOp op;
  int line = 0;                 // 1-based line number in the script
  std::string text;             // NAME, TEXT or FILE
  std::vector<double> numbers;  // MS; X Y; X1 Y1 X2 Y2 MS
  AppEvent event = AppEvent::Start;
  std::string keyword;  // an app command's name
  Key key = Key::Escape;
};

struct ScriptError {
  int line = 0;
  std::string message;
};

using ParsedScript = std::variant<std::vector<ScriptCommand>, ScriptError>;

// `appCommands` are further keywords the app has registered with the engine;
// each takes the rest of its line as one argument.
ParsedScript parseScript(std::string_view source, const std::set<std::string>& appCommands = {});

}  // namespace engine
