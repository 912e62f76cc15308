#include "engine/script/ScriptRunner.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Json.h"
#include "engine/files/FileIO.h"
#include "engine/render/FrameRecorder.h"
#include "engine/runtime/Engine.h"
#include "engine/script/StateDump.h"

namespace engine {

namespace {

constexpr double kFrameMs = 1000.0 / kFramesPerSecond;

void tapAt(Engine& engine, Point p) {
  engine.touchBegan(p);
  engine.touchEnded(p);
}

std::string visibleTextList(Engine& engine) {
  std::string list;
  for (const auto& text : engine.stage().visibleTexts()) {
    if (!list.empty()) list += ", ";
    list += "\"" + text->text() + "\"";
  }
  return list.empty() ? "no visible text" : list;
}

}  // namespace

std::optional<Point> centreOfNamed(Engine& engine, const std::string& name) {
  if (auto* host = engine.widgetHost()) {
    if (auto p = host->centreOf(name)) return p;
  }
  if (auto object = engine.stage().findVisible(name)) return object->worldCentre();
  return std::nullopt;
}

ScriptResult runScript(const std::vector<ScriptCommand>& commands, ScriptHost& host, std::ostream& errors) {
  Engine& engine = host.engine();
  // While recording, waits are cut at every thirtieth of a second and a frame written there.
  std::unique_ptr<FrameRecorder> recorder;
  Micros nextFrame = 0;
  constexpr double kRecordFrameMs = 1000.0 / 30;
  // False when a frame could not be written.
  auto letPass = [&](double ms) {
    if (!recorder) {
      host.wait(ms);
      return true;
    }
    const Micros until = engine.scheduler().now() + fromMillis(ms);
    while (engine.scheduler().now() < until) {
      const Micros step = std::min(until, nextFrame) - engine.scheduler().now();
      if (step > 0) host.wait(toMillis(step));
      if (engine.scheduler().now() >= nextFrame) {
        if (!recorder->writeFrame(engine.stage().root())) return false;
        nextFrame += fromMillis(kRecordFrameMs);
      }
      if (engine.quitRequested()) return true;
    }
    return true;
  };
  auto fail = [&errors](const ScriptCommand& c, const std::string& message) {
    errors << "line " << c.line << ": " << message << "\n";
    return ScriptResult{1, false};
  };
  std::string recordFolder;
  auto failedFrame = [&](const ScriptCommand& c) {
    return fail(
        c, "record: could not write frame " + std::to_string(recorder->framesWritten() + 1) + " into " + recordFolder);
  };

  for (const auto& c : commands) {
    switch (c.op) {
      case ScriptOp::Wait:
        if (!letPass(c.numbers[0])) return failedFrame(c);
        break;
      case ScriptOp::Record:
        recorder = std::make_unique<FrameRecorder>(c.text, engine.files().resourceDir(), engine.fonts());
        if (!recorder->ready()) return fail(c, "record: cannot write frames into " + c.text);
        recordFolder = c.text;
        if (!recorder->writeFrame(engine.stage().root())) return failedFrame(c);
        nextFrame = engine.scheduler().now() + fromMillis(kRecordFrameMs);
        break;
      case ScriptOp::RecordStop: recorder.reset(); break;
      case ScriptOp::Tap: {
        auto p = centreOfNamed(engine, c.text);
        if (!p) return fail(c, "tap " + c.text + ": no visible object or widget of that name");
        tapAt(engine, *p);
        break;
      }
      case ScriptOp::TapAt: tapAt(engine, {c.numbers[0], c.numbers[1]}); break;
      case ScriptOp::Drag: {
        const Point from{c.numbers[0], c.numbers[1]};
        const Point to{c.numbers[2], c.numbers[3]};
        const double ms = c.numbers[4];
        const int steps = std::max(1, static_cast<int>(std::ceil(ms / kFrameMs)));
        engine.touchBegan(from);
        for (int i = 1; i <= steps; ++i) {
          if (!letPass(ms / steps)) return failedFrame(c);
          const double k = static_cast<double>(i) / steps;
          engine.touchMoved({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
        }
        engine.touchEnded(to);
        break;
      }
      case ScriptOp::Select: {
        auto* widgets = engine.widgetHost();
        auto p = widgets ? widgets->revealRow(c.text) : std::nullopt;
        if (!p) return fail(c, "select " + c.text + ": no visible list has a row with that caption");
        tapAt(engine, *p);
        break;
      }
      case ScriptOp::Key: engine.keyPressed(c.key); break;
      case ScriptOp::Event: engine.deliver(c.event); break;
      case ScriptOp::Screenshot:
        if (!host.screenshot(c.text)) return fail(c, "screenshot: could not write " + c.text);
        break;
      case ScriptOp::Dump:
        if (!writeFileAtomic(c.text, writeJson(dumpState(engine)))) return fail(c, "dump: could not write " + c.text);
        break;
      case ScriptOp::ExpectScene:
        if (engine.scenes().currentName() != c.text) {
          return fail(c, "expect-scene " + c.text + ": the scene is \"" + engine.scenes().currentName() + "\"");
        }
        break;
      case ScriptOp::ExpectText: {
        const auto texts = engine.stage().visibleTexts();
        const bool found = std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return t->text() == c.text; });
        if (!found) return fail(c, "expect-text " + c.text + ": found " + visibleTextList(engine));
        break;
      }
      case ScriptOp::AppCommand: {
        const auto result = engine.runScriptCommand(c.keyword, c.text);
        if (result.status != 0) {
          errors << "line " << c.line << ": " << c.keyword << " " << c.text << ": " << result.message << "\n";
          return {result.status, false};
        }
        break;
      }
      case ScriptOp::Quit:
        engine.deliver(AppEvent::Exit);
        engine.requestQuit();
        return {0, true};
    }
    if (engine.quitRequested()) return {0, true};
  }
  return {0, false};
}

}  // namespace engine
