/*
 * Turns script text into a list of commands, or into the first error met with its line number. The
 * source is cut at newlines; a line loses its comment and outer blanks, its first word is looked
 * up in a table, and the table entry decides how the rest is checked. A word missing from the
 * table passes only when the app has registered it. Counts, ranges, event and key names are
 * settled here, so the code that runs a command can index its numbers without checking again.
 */
#include "engine/script/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/device/LocalDateTime.h"

namespace engine {

namespace {

// Carriage return counts as a blank, so a line ended by CR LF reads the same as one ended by LF:
// "quit\r" gives "quit". The result is a view into the argument and lives no longer than its text.
std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    // Blanks at the end leave i equal to j, so no empty word is added; a run of blanks between
    // words counts as one separator.
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// Decimal numbers only: an optional minus, digits with an optional point,
// an optional exponent; no plus in front, no hex, no spaces. The characters
// are checked first so that strtod, which takes more, reads only these.
// Programs start in the C locale and the engine never changes LC_NUMERIC
// away from it, so the point is a point.
bool toNumber(std::string_view s, double& out) {
  if (s.empty() || s.front() == '+') return false;
  if (s.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return false;
  const std::string text(s);
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
  // otherwise refuse a good number.
  errno = 0;
  out = std::strtod(text.c_str(), &end);
  // Out of range is an overflow or an underflow to zero; a subnormal result,
  // also flagged so, is a number.
  const bool inRange = errno != ERANGE || (out != 0 && std::isfinite(out));
  // The end must be the end of the text: "1-2" passes the character check, but strtod stops after
  // the 1, and it is refused.
  return inRange && end == text.c_str() + text.size() && std::isfinite(out);
}

struct Grammar {
  std::string_view name;
  ScriptOp op;
  int numbers;     // how many numeric arguments
  bool takesText;  // the rest of the line is one text argument
};

// A keyword has to match in full, so "record" does not catch "record-audio". An entry with no
// numbers and no text takes no argument at all: "quit now" fails with "quit takes 0 numbers".
constexpr Grammar kGrammar[] = {
    {"wait", ScriptOp::Wait, 1, false},
    {"tap", ScriptOp::Tap, 0, true},
    {"tap-at", ScriptOp::TapAt, 2, false},
    {"drag", ScriptOp::Drag, 5, false},
    {"select", ScriptOp::Select, 0, true},
    {"key", ScriptOp::Key, 0, true},
    {"event", ScriptOp::Event, 0, true},
    {"screenshot", ScriptOp::Screenshot, 0, true},
    {"dump", ScriptOp::Dump, 0, true},
    {"expect-scene", ScriptOp::ExpectScene, 0, true},
    {"expect-text", ScriptOp::ExpectText, 0, true},
    {"quit", ScriptOp::Quit, 0, false},
    {"record", ScriptOp::Record, 0, true},
    {"record-stop", ScriptOp::RecordStop, 0, false},
    {"record-audio", ScriptOp::RecordAudio, 0, true},
    {"record-audio-stop", ScriptOp::RecordAudioStop, 0, false},
    {"listen", ScriptOp::Listen, 0, true},
    {"listen-stop", ScriptOp::ListenStop, 0, false},
    {"local-time", ScriptOp::LocalTime, 0, true},
};

}  // namespace

ParsedScript parseScript(std::string_view source, const std::set<std::string>& appCommands) {
  // Editors on some systems begin a UTF-8 file with a byte-order mark.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (source.starts_with(kByteOrderMark)) source.remove_prefix(kByteOrderMark.size());
  std::vector<ScriptCommand> commands;
  int lineNumber = 0;
  std::size_t pos = 0;
  // The test includes the end position so that empty source and text ending in a newline get one
  // last, empty line, which ends the loop.
  while (pos <= source.size()) {
    std::size_t end = source.find('\n', pos);
    if (end == std::string_view::npos) end = source.size();
    std::string_view raw = source.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    // The cut is made before anything else and knows no quoting, so an argument cannot contain
    // '#': "expect-text Level #1" looks for "Level".
    if (const auto hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
    const std::string_view line = trim(raw);
    if (line.empty()) {
      if (end == source.size()) break;
      continue;
    }
    const auto split = line.find_first_of(" \t");
    const std::string_view keyword = line.substr(0, split);
    const std::string_view rest = split == std::string_view::npos ? std::string_view{} : trim(line.substr(split));

    const Grammar* grammar = nullptr;
    for (const auto& g : kGrammar) {
      if (g.name == keyword) grammar = &g;
    }
    if (!grammar) {
      // The table was searched first, so an app command with the name of a built-in one never gets
      // here.
      if (appCommands.count(std::string(keyword)) == 0) {
        return ScriptError{lineNumber, "unknown command '" + std::string(keyword) + "'"};
      }
      if (rest.empty()) return ScriptError{lineNumber, std::string(keyword) + " needs an argument"};
      ScriptCommand command{ScriptOp::AppCommand, lineNumber,          std::string(rest), {},
                            AppEvent::Start,      std::string(keyword)};
      commands.push_back(std::move(command));
      if (end == source.size()) break;
      continue;
    }

    ScriptCommand command{grammar->op, lineNumber, {}, {}, AppEvent::Start, {}};
    if (grammar->takesText) {
      if (rest.empty()) return ScriptError{lineNumber, std::string(keyword) + " needs an argument"};
      command.text = std::string(rest);
      if (grammar->op == ScriptOp::Event) {
        auto event = parseAppEvent(rest);
        if (!event) return ScriptError{lineNumber, "unknown event '" + std::string(rest) + "'"};
        command.event = *event;
      }
      if (grammar->op == ScriptOp::Key) {
        auto key = parseKey(rest);
        if (!key) return ScriptError{lineNumber, "unknown key '" + std::string(rest) + "'"};
        command.key = *key;
      }
      // Only checks the time; the command keeps the text, which is converted again when it runs.
      if (grammar->op == ScriptOp::LocalTime && !engine::localDateTimeFromIso(rest)) {
        return ScriptError{lineNumber, "not a local time YYYY-MM-DDTHH:MM:SS: '" + std::string(rest) + "'"};
      }
    } else {
      const auto args = words(rest);
      if (static_cast<int>(args.size()) != grammar->numbers) {
        std::ostringstream msg;
        msg << keyword << " takes " << grammar->numbers << " number" << (grammar->numbers == 1 ? "" : "s");
        return ScriptError{lineNumber, msg.str()};
      }
      for (auto arg : args) {
        double value = 0;
        if (!toNumber(arg, value)) return ScriptError{lineNumber, "not a number: '" + std::string(arg) + "'"};
        command.numbers.push_back(value);
      }
      // The count was checked above, so index 0 of a wait and index 4 of a drag exist.
      if ((grammar->op == ScriptOp::Wait && command.numbers[0] < 0) ||
          (grammar->op == ScriptOp::Drag && command.numbers[4] < 0)) {
        return ScriptError{lineNumber, "a duration cannot be negative"};
      }
      // 86,400,000 ms; exactly a day still passes. The limit also bounds the step count that a
      // drag later casts to int.
      constexpr double kLongestWaitMs = 24.0 * 3600 * 1000;
      if ((grammar->op == ScriptOp::Wait && command.numbers[0] > kLongestWaitMs) ||
          (grammar->op == ScriptOp::Drag && command.numbers[4] > kLongestWaitMs)) {
        return ScriptError{lineNumber, "a duration cannot exceed a day"};
      }
    }
    commands.push_back(std::move(command));
    if (end == source.size()) break;
  }
  return commands;
}

}  // namespace engine
