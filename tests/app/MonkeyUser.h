#pragma once
// A seeded random user of the headless app. Each step it does one thing a
// person (or the system) might: taps whatever takes touches, works the
// widgets (switches, list rows, sliders, window drags), drags anywhere,
// presses keys, sends the application events (a suspend and its resume, a
// lone start or resume, the exit), some of them in the frame of a tap or a
// key, opens a lesson by the script's command, plays notes into the
// microphone, or waits. It leans towards what it has not touched yet, so a
// short run reaches every screen and control; what it reached it keeps by
// name ("scene:videos", "tap:butListen", "widget:TEMPOSLIDER", ...).
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/AppState.h"
#include "engine/input/Key.h"
#include "engine/runtime/AppEvents.h"
#include "engine/runtime/Engine.h"

namespace testsupport {

class MonkeyUser {
 public:
  // Its microphone's recordings go into `scratch`.
  MonkeyUser(unsigned seed, std::filesystem::path scratch);

  enum class After { GoesOn, Exited };  // Exited: the app had its exit event; start it again
  // One step; `done` says what it was, for the trace.
  After act(engine::Engine& engine, nimbrel::AppState& state, std::string& done);
  // Notes what the app shows now: the scene, its windows, listen mode's run,
  // a video playing, the help slides.
  void look(engine::Engine& engine, const nimbrel::AppState& state);

  const std::set<std::string>& reached() const { return reached_; }

 private:
  int pick(int n);
  bool oneIn(int n) { return pick(n) == 0; }
  double within(double centre, double size);
  void touch(engine::Engine& engine, engine::Point p);
  void drag(engine::Engine& engine, engine::Point a, engine::Point b, int frames);
  void tapSomething(engine::Engine& engine, std::string& done);
  void workWidget(engine::Engine& engine, std::string& done);
  void pressKey(engine::Engine& engine, std::string& done);
  void send(engine::Engine& engine, engine::AppEvent event, std::string& done);
  void openLesson(engine::Engine& engine, const nimbrel::AppState& state, std::string& done);
  // A tap or a key and an application event (or open-lesson) in one frame,
  // in either order.
  After inOneFrame(engine::Engine& engine, nimbrel::AppState& state, std::string& done);
  // While listen mode listens, the rest of its run plucked (now and then
  // with a wrong note); else notes for the next run, or silence.
  void playIntoMicrophone(engine::Engine& engine, const nimbrel::AppState& state, std::string& done);

  std::mt19937 random_;
  std::filesystem::path scratch_;
  std::set<std::string> reached_;
  std::vector<std::string> lessons_;
};

}  // namespace testsupport
