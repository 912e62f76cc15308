// The progress screen read back from the state dump over a record of a
// month: the chart's bars, the streak, the lessons practised most, the
// weakest positions leading into their lessons, and the export.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/screens/PracticeFixture30Days.h"

namespace nimbrel::testing {
namespace {

// Adds the way from the menu to the progress screen. Call start before openProgress, which taps
// through the running app.
class ProgressScreen : public PracticeScreens {
 protected:
  void openProgress() {
    tap("butProgress");
    wait(600);
    ASSERT_EQ(engine->scenes().currentName(), "progress");
  }
  // Returns the first text in tree order that contains the part, or an empty string if none does.
  // Case counts: "export" does not find a line that begins "Exported to".
  std::string lineWith(const std::string& part) {
    for (const auto& t : texts()) {
      if (t.find(part) != std::string::npos) return t;
    }
    return {};
  }
};

TEST_F(ProgressScreen, TheBarsHoldEachDaysMinutesPerInstrumentOverTheLast30Days) {
  const auto visits = thirtyDays();
  writeRecord(visits);
  start();
  openProgress();
  const auto expected = minutesByDay(visits);
  const auto state = dump();
  const auto& progress = state["progress"];
  ASSERT_TRUE(progress.is_object()) << state.dump();
  // Today has guitar and bass. The day before has only the bass listen run, without which the
  // streak would be one day, and the day before that is empty and ends it.
  EXPECT_EQ(progress["streak"], 2);
  const auto& days = progress["days"];
  ASSERT_EQ(days.size(), 30u);
  EXPECT_EQ(days.front()["day"], "2026-11-25");
  EXPECT_EQ(days.back()["day"], "2026-12-24");
  const double perMinute = progress["unitsPerMinute"];
  double most = 0;
  int bars = 0;
  for (const auto& day : days) {
    const std::string name = day["day"];
    double total = 0;
    for (const Instrument instrument : {Instrument::Guitar, Instrument::Bass4, Instrument::Ukulele}) {
      const std::string code(codeOf(instrument));
      const auto want = expected.find({name, instrument});
      // An instrument missing from the expected map or from the dump counts as zero minutes, so
      // the two sides can be compared whichever of them leaves it out.
      const double minutes = want != expected.end() ? want->second : 0;
      const double shown = day["minutes"].value(code, 0.0);
      EXPECT_NEAR(shown, minutes, 1e-6) << name << " " << code;
      const auto* bar = findNamed(state["objects"], "bar." + name + "." + code);
      // A day without minutes must have no bar object at all, not one of height zero.
      if (minutes == 0) {
        EXPECT_FALSE(bar) << "a bar for no minutes on " << name << " " << code;
        continue;
      }
      ++bars;
      ASSERT_TRUE(bar) << name << " " << code;
      EXPECT_NEAR((*bar)["height"].get<double>(), minutes * perMinute, 0.01) << name << " " << code;
      total += minutes;
    }
    EXPECT_NEAR(day["total"].get<double>(), total, 1e-6) << name;
    most = std::max(most, total);
  }
  // The fixture gives 29 bars: 16 of guitar, 8 of bass and 5 of ukulele. The bound guards against
  // a loop that compared nothing but zeros.
  EXPECT_GT(bars, 25);
  // The tallest day fits the chart and fills most of it.
  EXPECT_LE(most * perMinute, 200.0 + 1e-6);
  // The busiest day is 24 days back, with 1020 seconds of guitar and 330 of bass, or 22.5 minutes.
  // The two bounds therefore hold unitsPerMinute between about 4.4 and 8.9.
  EXPECT_GT(most * perMinute, 100.0);
  EXPECT_GE(progress["scaleMinutes"].get<double>(), most);
}

TEST_F(ProgressScreen, TheStreakTheLessonsPractisedMostAndTheWeakestPositionsAreShown) {
  writeRecord(thirtyDays());
  start();
  openProgress();
  EXPECT_EQ(lineWith("Streak"), "Streak: 2 days");
  const auto state = dump();
  const auto* first = findNamed(state["objects"], "mostPractised1");
  ASSERT_TRUE(first);
  EXPECT_EQ((*first)["text"], "C Major \u00b7 Guitar");
  const auto* weakest = findNamed(state["objects"], "weakPosition1");
  ASSERT_TRUE(weakest);
  std::vector<std::string> lines;
  collectTexts((*weakest)["children"], lines);
  // The two runs have 10 right each, with 6 and 4 wrong. That is (6 + 4) / 2 = 5.0 wrong a run,
  // and 20 right of 30 notes, which rounds to 67 %.
  EXPECT_EQ(lines,
            (std::vector<std::string>{"C Major Pentatonic \u00b7 Guitar", "Position 3: 5.0 wrong a run, 67 % right"}));
  EXPECT_TRUE(findNamed(state["objects"], "weakPosition2")) << "the bass's C Major, position 2";
  // The guitar's C Major run has no wrong note, so it takes no row even though there is room for
  // one.
  EXPECT_FALSE(findNamed(state["objects"], "weakPosition3")) << "a clean position is weak too";
}

// A row of the weakest positions and where a tap on it must lead.
struct OpenCase {
  const char* row;
  const char* lesson;
  Instrument instrument;
  int position;
  const char* title;
};

class WeakestPositionTap : public ProgressScreen, public ::testing::WithParamInterface<OpenCase> {};

// Follows a tapped row into its lesson, then checks the position in two ways: by the line on
// screen and by the time the record gains after a minute there.
TEST_P(WeakestPositionTap, OpensThatLessonAtThatPositionOnce) {
  const auto& c = GetParam();
  writeRecord(thirtyDays());
  start();
  openProgress();
  tap(c.row);
  wait(600);
  ASSERT_EQ(engine->scenes().currentName(), "jamsession");
  EXPECT_EQ(state->AppIDCode, c.lesson);
  EXPECT_EQ(state->SelectedInstrument, c.instrument);
  EXPECT_EQ(state->StartPosition, 0) << "the position asked for is used once";
  EXPECT_NE(lineWith(c.title), "") << c.title;
  // The time on screen goes to that position.
  wait(60000);
  // Leaving the lesson comes before the export, so that the visit has ended when the record is
  // read.
  tap("butHome");
  wait(600);
  const auto csv = dir / "check.csv";
  // Exports straight from the log to a file of its own, apart from the one the screen's button
  // writes.
  ASSERT_TRUE(state->practiceLog->exportCsv(csv));
  std::ifstream in(csv);
  bool recorded = false;
  for (std::string line; std::getline(in, line);) {
    std::stringstream fields(line);
    std::string id, instrument, position, seconds;
    std::getline(fields, id, ',');
    std::getline(fields, instrument, ',');
    std::getline(fields, position, ',');
    std::getline(fields, seconds, ',');
    // The heading line falls out here too, as its first field is no lesson's identifier.
    if (id != c.lesson || position != std::to_string(c.position)) continue;
    const double s = std::atof(seconds.c_str());
    // The minute gains up to 0.6 seconds from the wait before it and up to 0.6 from the one after,
    // hence the room up to 62. The fixture's own visits to these positions last 120 and 80
    // seconds, so they cannot pass for the new one.
    recorded = recorded || (s >= 60 && s < 62);
  }
  EXPECT_TRUE(recorded) << "a minute on position " << c.position;
  // The lesson opened again the usual way starts at its first position.
  ASSERT_EQ(engine->runScriptCommand("open-lesson", c.lesson).status, 0);
  wait(600);
  // Had the position asked for stayed in the state, this opening would start there again.
  EXPECT_NE(lineWith("Position 1 of"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WeakestPositionTap,
    ::testing::Values(OpenCase{"weakPosition1", kGuitarCMajorPentatonic, Instrument::Guitar, 3, "Position 3 of"},
                      OpenCase{"weakPosition2", kBassCMajor, Instrument::Bass4, 2, "Position 2 of"}));

TEST_F(ProgressScreen, TheExportWritesOneRowAPositionVisitAndSaysWhere) {
  const auto visits = thirtyDays();
  writeRecord(visits);
  start();
  openProgress();
  tap("exportCsv");
  wait(100);
  const auto file = docs() / "NimbrelPractice.csv";
  std::ifstream in(file);
  ASSERT_TRUE(in) << file;
  std::string line;
  std::getline(in, line);
  // Searching backwards from index 0 can only match at the start of the line, so this tests a
  // prefix and allows further columns after it.
  EXPECT_EQ(line.rfind("Appid,InstrumentType,position,seconds,started", 0), 0u) << line;
  std::size_t rows = 0, positions = 0;
  while (std::getline(in, line)) rows += !line.empty();
  for (const auto& v : visits) positions += v.positions.size();
  // The export is not limited to the chart's 30 days: the fixture's 49 positions include the
  // visits 30 and 45 days back and one position of zero seconds.
  EXPECT_EQ(rows, positions);
  EXPECT_EQ(lineWith("Exported"), "Exported to " + file.string());
}

TEST_F(ProgressScreen, AnExportThatCannotBeWrittenSaysSo) {
  writeRecord(thirtyDays());
  // A file cannot be opened for writing where a folder has its name, so the export fails whatever
  // rights the test runs with.
  std::filesystem::create_directories(docs() / "NimbrelPractice.csv");  // a folder in the file's place
  start();
  openProgress();
  tap("exportCsv");
  wait(100);
  EXPECT_EQ(lineWith("export"), "The record could not be exported into the documents folder");
  EXPECT_TRUE(std::filesystem::is_directory(docs() / "NimbrelPractice.csv"));
}

TEST_F(ProgressScreen, WithoutARecordTheChartIsEmptyAndTheExportSaysWhy) {
  start();
  // The log is dropped after the start but before the screen opens, so the screen is built without
  // one.
  state->practiceLog.reset();
  openProgress();
  const auto progress = dump()["progress"];
  ASSERT_EQ(progress["days"].size(), 30u);
  // The days are still listed, each with a total of zero, so the chart keeps its full width of 30.
  for (const auto& day : progress["days"]) EXPECT_EQ(day["total"], 0.0);
  EXPECT_EQ(progress["streak"], 0);
  EXPECT_NE(lineWith("Nothing practised yet"), "");
  EXPECT_NE(lineWith("No listen-mode runs yet"), "");
  tap("exportCsv");
  wait(100);
  EXPECT_EQ(lineWith("export"), "No practice record is kept on this device: nothing to export");
  EXPECT_FALSE(std::filesystem::exists(docs() / "NimbrelPractice.csv"));
}

class LeavingProgress : public ProgressScreen, public ::testing::WithParamInterface<bool> {};

TEST_P(LeavingProgress, HomeOrEscapeGoesBackToTheMenu) {
  const bool byKey = GetParam();
  start();
  openProgress();
  if (byKey) {
    engine->keyPressed(engine::Key::Escape);
  } else {
    tap("butHome");
  }
  wait(600);
  EXPECT_EQ(engine->scenes().currentName(), "mainmenu");
  // Indexing a JSON object that is not const gives null for a missing key, so this holds whether
  // the section is absent or null.
  EXPECT_TRUE(dump()["progress"].is_null()) << "the chart's section goes with the screen";
}

INSTANTIATE_TEST_SUITE_P(HomeAndEscape, LeavingProgress, ::testing::Bool());

}  // namespace
}  // namespace nimbrel::testing
