/*
 * Runs the app on a fixed day over a prepared practice record, and reads the result as a JSON tree
 * of the display. A test first calls writeRecord, which saves visits into the documents folder,
 * then start, which opens the app on that same folder and sets the engine and state pointers the
 * other helpers use. From there taps and waits drive the app, and each dump is a fresh picture of
 * it. Without writeRecord the app starts on a folder that holds no visits from the test.
 */
#pragma once
// The whole app, headless and in-process, on a documents folder holding a
// practice record the test wrote through PracticeLog, with today fixed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/PracticeLog.h"
#include "engine/script/ScriptRunner.h"
#include "engine/script/StateDump.h"
#include "screens/ProgressDays.h"
#include "support/HeadlessApp.h"
#include "support/TempDir.h"

namespace nimbrel::testing {

inline constexpr const char* kGuitarCMajor = "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7";
inline constexpr const char* kGuitarCMajorPentatonic = "3b9db834-12c2-45af-aaa6-3a1e66496efb";
inline constexpr const char* kBassCMajor = "78326044-1256-4c8a-8106-94af23d6e42e";
inline constexpr const char* kUkuleleCMajor = "9acd4d8c-0a9b-4ba5-afb5-d03d8addb91c";
// Visits are dated back from this day, and start sets the device to it, so the expected dates hold
// whenever the tests run.
inline constexpr engine::LocalDate kToday{2026, 12, 24};

// One visit of a lesson: its positions, each with its seconds and listen runs.
struct FixtureVisit {
  std::string lesson;
  Instrument instrument;
  int daysAgo;
  std::string time;  // "09:30:00"
  std::vector<PositionVisit> positions;
};

// Leaves the position's start time unset, because writeRecord gives each position the start of its
// visit.
inline PositionVisit positionOf(int position, double seconds, std::vector<ListenResult> listens = {}) {
  PositionVisit p;
  p.position = position;
  p.seconds = seconds;
  p.listens = std::move(listens);
  return p;
}

class PracticeScreens : public ::testing::Test {
 protected:
  std::filesystem::path docs() const { return dir / "docs"; }

  void writeRecord(const std::vector<FixtureVisit>& visits) {
    std::filesystem::create_directories(docs());
    auto opened = PracticeLog::open(docs() / kPracticeLogFileName);
    ASSERT_TRUE(opened.log);
    for (const auto& v : visits) {
      // One visit ago by a day at 12:30:00 becomes "2026-12-23T12:30:00".
      const std::string started = isoDay(addDays(kToday, -v.daysAgo)) + "T" + v.time;
      const auto id = opened.log->beginVisit(v.lesson, v.instrument, started);
      ASSERT_TRUE(id);
      // The visits are const and are used again by tests to work out what to expect, so the start
      // times go into a copy.
      std::vector<PositionVisit> positions = v.positions;
      for (auto& p : positions) p.started = started;
      ASSERT_TRUE(opened.log->addPositions(*id, positions, started));
    }
  }
  void start() {
    app.start(docs(), [](StartupOptions& o) { o.isFreeEdition = false; });
    engine = app.engine.get();
    state = app.state;
    // Set before the first wait, so scheduled work already sees the fixed day.
    engine->device().setToday(kToday);
    wait(300);
  }
  void wait(double ms) { engine->scheduler().advanceBy(ms); }
  engine::Point centre(const std::string& name) {
    const auto p = engine::centreOfNamed(*engine, name);
    EXPECT_TRUE(p) << name;
    // A missing name fails the test but does not stop it, so a tap then goes on with a touch at
    // -1, -1.
    return p.value_or(engine::Point{-1, -1});
  }
  void tap(const std::string& name) {
    const auto p = centre(name);
    engine->touchBegan(p);
    engine->touchEnded(p);
  }
  nlohmann::json dump() { return engine::dumpState(*engine); }

  // Searches depth first and returns the first match, a parent before its children. The pointer
  // leads into the JSON passed in, so the caller has to keep that dump in a variable for as long
  // as it uses the result.
  static const nlohmann::json* findNamed(const nlohmann::json& objects, const std::string& name) {
    for (const auto& o : objects) {
      if (o.contains("name") && o["name"].is_string() && o["name"] == name) return &o;
      if (o.contains("children")) {
        if (const auto* found = findNamed(o["children"], name)) return found;
      }
    }
    return nullptr;
  }
  static void collectTexts(const nlohmann::json& objects, std::vector<std::string>& out) {
    for (const auto& o : objects) {
      if (o.contains("text") && o["text"].is_string()) out.push_back(o["text"]);
      if (o.contains("children")) collectTexts(o["children"], out);
    }
  }
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    collectTexts(dump()["objects"], out);
    return out;
  }

  // Declared before the app, so it is destroyed after it and the folder is there until the app has
  // gone.
  testsupport::TempDir dir;
  testsupport::HeadlessApp app;
  engine::Engine* engine = nullptr;
  AppState* state = nullptr;
};

}  // namespace nimbrel::testing
