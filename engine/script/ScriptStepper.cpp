/*
 * Runs a script as a state machine that hands control back whenever time has to pass. With no wait
 * set, commands run one after another; a wait or a drag sets waitUntil_, and step then returns the
 * time left until the engine clock reaches it. A drag is a chain of short waits with a touch move
 * after each, and recording cuts waits further where a frame is due. The first result stored ends
 * the loop, and later calls to step return it again.
 */
#include "engine/script/ScriptStepper.h"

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
constexpr double kRecordFrameMs = 1000.0 / 30;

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

ScriptStepper::ScriptStepper(std::vector<ScriptCommand> commands, ScriptHost& host, std::ostream& errors,
                             std::ostream& output)
    : commands_(std::move(commands)), host_(host), errors_(errors), output_(output) {}

// Defined here because the header only declares FrameRecorder, and unique_ptr needs the complete
// type to delete it.
ScriptStepper::~ScriptStepper() = default;

std::variant<ScriptWait, ScriptResult> ScriptStepper::step() {
  Engine& engine = host_.engine();
  while (!result_) {
    if (waitUntil_) {
      const Micros now = engine.scheduler().now();
      if (recorder_ && now >= nextFrame_) {
        if (!recorder_->writeFrame(engine.stage().root())) {
          // next_ still points at the wait or drag in progress, so the error names that line and
          // not the line of the record command.
          failedFrame(commands_[next_]);
          break;
        }
        // Counts on from the time the frame was due, not from now, so a late call does not shift
        // the frames after it.
        nextFrame_ += fromMillis(kRecordFrameMs);
      }
      // A window closed during the wait ends it, and the script.
      if (engine.quitRequested()) {
        finish({0, true});
        break;
      }
      if (now < *waitUntil_) {
        // With recording begun at 0, a wait of 50 ms is returned as about 33 ms up to the frame,
        // then about 17 ms.
        const Micros until = recorder_ ? std::min(*waitUntil_, nextFrame_) : *waitUntil_;
        return ScriptWait{toMillis(until - now)};
      }
      // Cleared before the drag is handled, because beginWait may set it again for the next step.
      waitUntil_.reset();
      if (drag_) {
        Drag& d = *drag_;
        ++d.done;
        // Worked out from the step count instead of added up, so rounding does not build up: from
        // x 0 to 100 in 4 steps, the moves go to 25, 50, 75 and 100.
        const double k = static_cast<double>(d.done) / d.steps;
        engine.touchMoved({d.from.x + (d.to.x - d.from.x) * k, d.from.y + (d.to.y - d.from.y) * k});
        if (d.done < d.steps) {
          beginWait(d.stepMs);
          continue;
        }
        engine.touchEnded(d.to);
        // Has to be cleared before the next command, or the end of a later wait would be taken for
        // a step of this drag.
        drag_.reset();
      }
      commandDone();
      continue;
    }
    if (next_ >= commands_.size()) {
      finish({0, false});
      break;
    }
    // False means that a wait or a result has been set; the top of the loop tells which.
    if (run(commands_[next_])) commandDone();
  }
  return *result_;
}

// Stores a moment on the engine clock, not a length, so step can be called early any number of
// times without making the wait longer.
void ScriptStepper::beginWait(double ms) { waitUntil_ = host_.engine().scheduler().now() + fromMillis(ms); }

void ScriptStepper::commandDone() {
  if (result_) return;
  ++next_;
  // A command may have led the app to ask to quit; the remaining commands are then not run and the
  // script counts as successful.
  if (host_.engine().quitRequested()) finish({0, true});
}

// The first result stands. Dropping the recorder here covers success, failure and quit alike.
void ScriptStepper::finish(ScriptResult result) {
  if (!result_) result_ = result;
  recorder_.reset();
}

void ScriptStepper::fail(const ScriptCommand& c, const std::string& message) {
  errors_ << "line " << c.line << ": " << message << "\n";
  finish({1, false});
}

void ScriptStepper::failedFrame(const ScriptCommand& c) {
  // The message is built before fail runs, since fail drops the recorder whose count it reads.
  fail(c, "record: could not write frame " + std::to_string(recorder_->framesWritten() + 1) + " into " + recordFolder_);
}

bool ScriptStepper::run(const ScriptCommand& c) {
  Engine& engine = host_.engine();
  switch (c.op) {
    case ScriptOp::Wait: beginWait(c.numbers[0]); return false;
    case ScriptOp::Record:
      recorder_ = std::make_unique<FrameRecorder>(c.text, engine.files().resourceDir(), engine.fonts());
      if (!recorder_->ready()) {
        fail(c, "record: cannot write frames into " + c.text);
        return false;
      }
      // Set before the first frame is written, because failedFrame puts it in its message.
      recordFolder_ = c.text;
      if (!recorder_->writeFrame(engine.stage().root())) {
        failedFrame(c);
        return false;
      }
      // The first frame was written at once, so the next is due one thirtieth of a second from
      // now.
      nextFrame_ = engine.scheduler().now() + fromMillis(kRecordFrameMs);
      return true;
    case ScriptOp::RecordStop: recorder_.reset(); return true;
    case ScriptOp::RecordAudio:
      if (!engine.audio().startRecording(c.text)) {
        fail(c, "record-audio: cannot write " + c.text);
        return false;
      }
      return true;
    case ScriptOp::RecordAudioStop: engine.audio().stopRecording(); return true;
    case ScriptOp::Listen:
      if (const auto refused = engine.audio().listenToFile(c.text)) {
        errors_ << "line " << c.line << ": listen: " << *refused << "\n";
        // Does not go through fail, which would give status 1; a refused file counts as a bad
        // argument, status 2.
        finish({2, false});
        return false;
      }
      return true;
    case ScriptOp::ListenStop: engine.audio().stopListeningToFile(); return true;
    case ScriptOp::LocalTime:
      // The parser let through only times that read.
      engine.device().fixLocalTime(localDateTimeFromIso(c.text).value_or(LocalDateTime{}),
                                   [&engine] { return engine.scheduler().nowMs(); });
      return true;
    case ScriptOp::Tap: {
      auto p = centreOfNamed(engine, c.text);
      if (!p) {
        fail(c, "tap " + c.text + ": no visible object or widget of that name");
        return false;
      }
      tapAt(engine, *p);
      return true;
    }
    case ScriptOp::TapAt: tapAt(engine, {c.numbers[0], c.numbers[1]}); return true;
    case ScriptOp::Drag: {
      const double ms = c.numbers[4];
      // At least one step, so a drag of 0 ms still moves and the division below is valid. Rounding
      // up makes a drag of two and a half frames take three steps, each a little shorter than a
      // frame.
      const int steps = std::max(1, static_cast<int>(std::ceil(ms / kFrameMs)));
      drag_ = Drag{{c.numbers[0], c.numbers[1]}, {c.numbers[2], c.numbers[3]}, ms / steps, steps, 0};
      engine.touchBegan(drag_->from);
      beginWait(drag_->stepMs);
      return false;
    }
    case ScriptOp::Select: {
      auto* widgets = engine.widgetHost();
      // Without a widget host the command fails just as it does for a missing row.
      auto p = widgets ? widgets->revealRow(c.text) : std::nullopt;
      if (!p) {
        fail(c, "select " + c.text + ": no visible list has a row with that caption");
        return false;
      }
      tapAt(engine, *p);
      return true;
    }
    case ScriptOp::Key: engine.keyPressed(c.key); return true;
    case ScriptOp::Event: engine.deliver(c.event); return true;
    case ScriptOp::Screenshot:
      if (!host_.screenshot(c.text)) {
        fail(c, "screenshot: could not write " + c.text);
        return false;
      }
      return true;
    case ScriptOp::Dump:
      if (c.text == "-") {
        output_ << writeJson(dumpState(engine)) << "\n";
      } else if (!writeFileAtomic(c.text, writeJson(dumpState(engine)))) {
        fail(c, "dump: could not write " + c.text);
        return false;
      }
      return true;
    case ScriptOp::ExpectScene:
      // Compares at once, without waiting: a scene change that has been requested but not yet
      // applied is not seen.
      if (engine.scenes().currentName() != c.text) {
        fail(c, "expect-scene " + c.text + ": the scene is \"" + engine.scenes().currentName() + "\"");
        return false;
      }
      return true;
    case ScriptOp::ExpectText: {
      const auto texts = engine.stage().visibleTexts();
      // The whole text has to be equal; a part of it does not match.
      const bool found = std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return t->text() == c.text; });
      if (!found) {
        fail(c, "expect-text " + c.text + ": found " + visibleTextList(engine));
        return false;
      }
      return true;
    }
    case ScriptOp::AppCommand: {
      const auto outcome = engine.runScriptCommand(c.keyword, c.text);
      if (outcome.status != 0) {
        errors_ << "line " << c.line << ": " << c.keyword << " " << c.text << ": " << outcome.message << "\n";
        // The status chosen by the app's command becomes the script's exit status unchanged.
        finish({outcome.status, false});
        return false;
      }
      return true;
    }
    case ScriptOp::Quit:
      engine.deliver(AppEvent::Exit);
      engine.requestQuit();
      finish({0, true});
      return false;
  }
  return true;
}

}  // namespace engine
