/*
 * Feeds random input to an engine, one act at a time: act() draws a number, then hands over to a
 * helper or moves the scheduler's clock itself, and `done` receives the trace text. The choices
 * all draw from `random_`, so an added or removed draw shifts what follows it for the same seed.
 * Helpers record what they touched in `reached_`, and its "tap:" and "widget:" keys come back to
 * steer later picks towards things not yet touched. look() sends no input; it adds keys for what
 * the app shows.
 */
#include "MonkeyUser.h"

#include <nlohmann/json.hpp>

#include "PluckedNotes.h"
#include "engine/runtime/WidgetHost.h"

namespace testsupport {

namespace {

constexpr double kFrameMs = 1000.0 / 60;

// Visible objects that take touches, anywhere on the stage.
void collectTappable(const engine::DisplayPtr& object, std::vector<engine::DisplayPtr>& out) {
  // Returning before the recursion drops the whole subtree: a visible child of a hidden or fully
  // transparent group is not collected.
  if (!object->visible || object->alpha <= 0) return;
  if (object->onTouch) out.push_back(object);
  if (auto* group = dynamic_cast<const engine::Group*>(object.get())) {
    for (const auto& child : group->children()) collectTappable(child, out);
  }
}

// What a person would call the thing: its name, or that of the nearest
// named group it is part of (a button's face, a row of a panel).
std::string nameOf(const engine::DisplayObject& object) {
  for (const engine::DisplayObject* at = &object; at; at = at->parent()) {
    if (!at->name().empty()) return at->name();
  }
  // Objects with no name up to the root share the empty name, so they count as one item in
  // `reached_`.
  return "";
}

const char* eventName(engine::AppEvent event) {
  switch (event) {
    case engine::AppEvent::Start: return "start";
    case engine::AppEvent::Suspend: return "suspend";
    case engine::AppEvent::Resume: return "resume";
    case engine::AppEvent::Exit: return "exit";
  }
  return "?";
}

// The index of one of `count` items, half the time one of those `fresh`
// says were not touched yet.
template <typename Fresh>
std::size_t leaningToFresh(std::mt19937& random, std::size_t count, Fresh fresh) {
  // `count` must be at least 1, since `n - 1` would wrap round at zero; both callers return early
  // on an empty list. With 10 items of which 2 are fresh, each fresh one has a chance of 1/2 * 1/2
  // + 1/2 * 1/10 = 30%, and each other one 5%.
  std::vector<std::size_t> untouched;
  for (std::size_t i = 0; i < count; ++i) {
    if (fresh(i)) untouched.push_back(i);
  }
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  if (!untouched.empty() && pick(2) == 0) return untouched[pick(untouched.size())];
  return pick(count);
}

}  // namespace

MonkeyUser::MonkeyUser(unsigned seed, std::filesystem::path scratch) : random_(seed), scratch_(std::move(scratch)) {
  // Made up front because playIntoMicrophone writes its recording here.
  std::filesystem::create_directories(scratch_);
}

// Gives 0 to n - 1, both included; n must be at least 1.
int MonkeyUser::pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

// Stays in the middle 90% of the extent, off its edges: centre 100 and size 200 give 10 to 190.
double MonkeyUser::within(double centre, double size) {
  return centre + std::uniform_real_distribution<double>(-0.45, 0.45)(random_) * size;
}

// A finger held for up to eight frames, now and then none.
void MonkeyUser::touch(engine::Engine& engine, engine::Point p) {
  engine.touchBegan(p);
  if (!oneIn(6)) engine.scheduler().advanceBy(kFrameMs * (1 + pick(8)));
  engine.touchEnded(p);
}

void MonkeyUser::drag(engine::Engine& engine, engine::Point a, engine::Point b, int frames) {
  engine.touchBegan(a);
  // Starts at 1 because touchBegan already stands at `a`; the last move reaches `b`. From x = 0 to
  // 100 in 5 frames the moves are at 20, 40, 60, 80 and 100, and the finger lifts with no further
  // time passing.
  for (int i = 1; i <= frames; ++i) {
    engine.scheduler().advanceBy(kFrameMs);
    engine.touchMoved({a.x + (b.x - a.x) * i / frames, a.y + (b.y - a.y) * i / frames});
  }
  engine.touchEnded(b);
}

// Pass `done` in empty: some branches assign it, but send() and openLesson() append to it.
MonkeyUser::After MonkeyUser::act(engine::Engine& engine, nimbrel::AppState& state, std::string& done) {
  // A player listened to plays along; a window open is mostly worked.
  if (state.listening.active && oneIn(6)) {
    playIntoMicrophone(engine, state, done);
    return After::GoesOn;
  }
  if (engine.widgetHost() && engine.stage().widgets().size() > 0 && !oneIn(3)) {
    workWidget(engine, done);
    return After::GoesOn;
  }
  // The bounds are cumulative percentages of the steps that get this far: 34 taps, 16 widgets, 5
  // drags, 6 keys, 6 shared frames, 3 suspends with resume, 2 lessons, 1 exit, 5 microphone, 22
  // waits. Widening one band narrows another.
  const int action = pick(100);
  if (action < 34) {
    tapSomething(engine, done);
  } else if (action < 50) {
    workWidget(engine, done);
  } else if (action < 55) {
    const engine::Point a{static_cast<double>(pick(1024)), static_cast<double>(pick(768))};
    const engine::Point b{static_cast<double>(pick(1024)), static_cast<double>(pick(768))};
    drag(engine, a, b, 5);
    done = "drag";
  } else if (action < 61) {
    pressKey(engine, done);
  } else if (action < 67) {
    return inOneFrame(engine, state, done);
  } else if (action < 70) {
    send(engine, engine::AppEvent::Suspend, done);
    const int away = pick(2000);
    engine.scheduler().advanceBy(away);
    done += ", " + std::to_string(away) + " ms, ";
    send(engine, engine::AppEvent::Resume, done);
  } else if (action < 72) {
    openLesson(engine, state, done);
  } else if (action < 73) {
    send(engine, engine::AppEvent::Exit, done);
    engine.scheduler().advanceBy(0);
    return After::Exited;
  } else if (action < 78) {
    playIntoMicrophone(engine, state, done);
  } else {
    // The inner draw picks the range first: one wait in ten may last up to 30 seconds, the others
    // stay under 3.
    const int ms = pick(oneIn(10) ? 30000 : 3000);
    engine.scheduler().advanceBy(ms);
    done = "wait " + std::to_string(ms);
  }
  return After::GoesOn;
}

void MonkeyUser::tapSomething(engine::Engine& engine, std::string& done) {
  std::vector<engine::DisplayPtr> tappable;
  collectTappable(engine.stage().root().shared_from_this(), tappable);
  done = "tap nothing";
  if (tappable.empty()) return;
  // Freshness goes by name, so touching one of several objects with the same name makes them all
  // count as touched.
  const auto& target = tappable[leaningToFresh(
      random_, tappable.size(), [&](std::size_t i) { return !reached_.count("tap:" + nameOf(*tappable[i])); })];
  // Name and position are taken before the clear() below, because `target` refers into `tappable`
  // and dangles afterwards.
  const std::string name = nameOf(*target);
  const engine::Point p = target->worldCentre();
  // A finger holds no object: only the app's tree keeps them alive.
  tappable.clear();
  reached_.insert("tap:" + name);
  done = "tap " + name;
  touch(engine, p);
}

void MonkeyUser::workWidget(engine::Engine& engine, std::string& done) {
  const nlohmann::json widgets = engine.widgetHost() ? engine.widgetHost()->describeWidgets() : nlohmann::json::array();
  done = "no widget";
  if (widgets.empty()) return;
  // `w` refers into the local `widgets`, so it stays valid while the touches below change the app.
  const auto& w = widgets[leaningToFresh(random_, widgets.size(), [&](std::size_t i) {
    return !reached_.count("widget:" + widgets[i].value("name", ""));
  })];
  const std::string kind = w.value("kind", "");
  const std::string name = w.value("name", "");
  const double x = w.value("x", 0.0), y = w.value("y", 0.0);
  const double width = w.value("width", 0.0), height = w.value("height", 0.0);
  reached_.insert("widget:" + name);
  done = kind + " " + name;
  if (kind == "slider") {
    drag(engine, {within(x, width), y}, {within(x, width), y}, 1 + pick(8));
  } else if (kind == "window") {
    // x and y are the window's centre, so the grip lies 20 below its top edge: y = 300 with height
    // 200 gives 220. The drag then moves it by -200 to 199 on each axis.
    const engine::Point grip{x, y - height / 2 + 20};
    drag(engine, grip, {grip.x + pick(400) - 200, grip.y + pick(400) - 200}, 1 + pick(8));
  } else if (kind == "list") {
    if (oneIn(3)) {
      drag(engine, {x, within(y, height)}, {x, within(y, height)}, 1 + pick(8));
    } else {
      touch(engine, {within(x, width), within(y, height)});
    }
  } else {
    touch(engine, {x, y});
  }
}

void MonkeyUser::pressKey(engine::Engine& engine, std::string& done) {
  constexpr engine::Key kKeys[] = {engine::Key::Escape, engine::Key::Back,  engine::Key::Left,
                                   engine::Key::Right,  engine::Key::Space, engine::Key::F11};
  // The bound must match the number of entries in kKeys.
  const engine::Key key = kKeys[pick(6)];
  reached_.insert(std::string("key:") + engine::keyName(key));
  done = std::string("key ") + engine::keyName(key);
  engine.keyPressed(key);
}

void MonkeyUser::send(engine::Engine& engine, engine::AppEvent event, std::string& done) {
  reached_.insert(std::string("event:") + eventName(event));
  done += std::string("event ") + eventName(event);
  engine.deliver(event);
}

void MonkeyUser::openLesson(engine::Engine& engine, const nimbrel::AppState& state, std::string& done) {
  // Filled once, by the first call that finds a database and gets rows; until then each call tries
  // again. With no lessons, only the trace text is added and nothing counts as reached.
  if (lessons_.empty() && state.oSQL) {
    if (const auto rows = state.oSQL->getLessonsByInstrument(nimbrel::Instrument::Main)) {
      for (const auto& row : *rows) lessons_.push_back(row.Appid);
    }
  }
  done += "open-lesson";
  if (lessons_.empty()) return;
  const std::string& id = lessons_[static_cast<std::size_t>(pick(static_cast<int>(lessons_.size())))];
  reached_.insert("command:open-lesson");
  done += " " + id;
  engine.runScriptCommand("open-lesson", id);
}

// No time passes between the end of the press and the event, or between the event and the start of
// the press. A tap may still advance the clock while its finger is down.
MonkeyUser::After MonkeyUser::inOneFrame(engine::Engine& engine, nimbrel::AppState& state, std::string& done) {
  const bool eventFirst = oneIn(3);
  auto press = [&] {
    // A string of its own, because pressKey and tapSomething overwrite what they are given and
    // would lose the trace so far.
    std::string pressed;
    if (oneIn(3)) {
      pressKey(engine, pressed);
    } else {
      tapSomething(engine, pressed);
    }
    done += pressed;
  };
  done = "in one frame: ";
  if (!eventFirst) {
    press();
    done += ", ";
  }
  const int what = pick(6);
  After after = After::GoesOn;
  switch (what) {
    case 0: send(engine, engine::AppEvent::Start, done); break;
    case 1: send(engine, engine::AppEvent::Resume, done); break;
    case 2:
      send(engine, engine::AppEvent::Suspend, done);
      done += ", ";
      send(engine, engine::AppEvent::Resume, done);
      break;
    case 3: openLesson(engine, state, done); break;
    case 4:
      send(engine, engine::AppEvent::Exit, done);
      after = After::Exited;
      break;
    default: send(engine, engine::AppEvent::Suspend, done); break;
  }
  // Indexed by `what`, so the order must follow the switch above, with the default case as number
  // 5.
  constexpr const char* kWhat[] = {"start", "resume", "suspend-resume", "open-lesson", "exit", "suspend"};
  reached_.insert(std::string("frame:") + kWhat[what]);
  // Nothing is pressed after an exit. After a lone suspend the press does happen, while the app is
  // still suspended.
  if (eventFirst && after == After::GoesOn) {
    done += ", ";
    press();
  }
  // A suspended app hears nothing more until it is resumed.
  if (what == 5) {
    engine.scheduler().advanceBy(pick(1000));
    done += ", ";
    send(engine, engine::AppEvent::Resume, done);
  }
  engine.scheduler().advanceBy(0);
  return after;
}

void MonkeyUser::playIntoMicrophone(engine::Engine& engine, const nimbrel::AppState& state, std::string& done) {
  const auto file = scratch_ / "microphone.wav";
  std::vector<Pluck> plucks;
  // Onset of the latest pluck, in seconds. Each pluck adds `gap` before it is placed, so the first
  // one sounds at 0.2 + gap.
  double at = 0.2;
  const double gap = 0.25 + 0.05 * pick(6);
  bool through = false;  // the player plays the run to its end without doing anything else
  if (state.listening.active) {
    const auto& run = state.listening;
    // Skips as many notes as were already heard. With 4 expected, 1 heard, a gap of 0.3 and no
    // wrong notes, three plucks fall at 0.5, 0.8 and 1.1. When nothing is left, the file is 1.7
    // seconds of silence.
    for (std::size_t i = run.heard.size(); i < run.expected.size(); ++i) {
      // The wrong note, 1 to 4 semitones too high, comes before the right one and takes a time
      // slot of its own.
      if (oneIn(8)) plucks.push_back({run.expected[i] + 1 + pick(4), at += gap});
      plucks.push_back({run.expected[i], at += gap});
    }
    through = oneIn(2);
    done = "plays the run's " + std::to_string(plucks.size()) + " notes" + (through ? " through" : "");
  } else if (oneIn(2)) {
    for (int i = 0; i < 4; ++i) plucks.push_back({40 + pick(40), at += gap});
    done = "plays 4 notes for the next run";
  } else {
    engine.audio().stopListeningToFile();
    done = "silences the microphone";
    return;
  }
  // The extra 1.5 seconds let the last pluck ring out in full, as long as writePlucks makes each
  // one ring.
  if (!writePlucks(file, plucks, at + 1.5)) {
    done += ": cannot write " + file.string();
    return;
  }
  // A value here is the reason for the refusal; an empty optional means the file was accepted.
  if (const auto refused = engine.audio().listenToFile(file)) {
    done += ": refused, " + *refused;
    return;
  }
  reached_.insert("microphone:notes");
  // Seconds to milliseconds, up to one second after the last onset: 1.1 gives 2100 ms. Otherwise
  // the clock stays put and later steps mix with the playing.
  if (through) engine.scheduler().advanceBy(1000 * (at + 1));
}

// The keys added here do not steer the picks. A window seen is "window:", apart from the "widget:"
// key it gets when worked.
void MonkeyUser::look(engine::Engine& engine, const nimbrel::AppState& state) {
  reached_.insert("scene:" + engine.scenes().currentName());
  if (engine.widgetHost()) {
    for (const auto& w : engine.widgetHost()->describeWidgets()) {
      if (w.value("kind", "") == "window") reached_.insert("window:" + w.value("name", ""));
    }
  }
  const auto& run = state.listening;
  if (run.active) reached_.insert("listen:listening");
  if (!run.heard.empty()) reached_.insert("listen:heard");
  if (!run.wrong.empty()) reached_.insert("listen:wrong");
  if (run.result) reached_.insert("listen:result");
  if (engine.video().isPlaying()) reached_.insert("video:playing");
  if (engine.stage().findVisible("helpSlides")) reached_.insert("help:slides");
  if (engine.stage().findVisible("listenResult")) reached_.insert("listen:resultShown");
}

}  // namespace testsupport
