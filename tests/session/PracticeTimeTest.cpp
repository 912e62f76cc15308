// The practice record as a player fills it: the headless app (virtual time,
// the device's local time fixed by the script) opens a lesson, stays on its
// positions, suspends, opens the settings window, plays and listens; the
// record it leaves in the documents folder must hold the time each position
// was on screen while the screen was in front, and what happened there.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ListenRecordings.h"
#include "PracticeRecordRows.h"
#include "catalogue/Instrument.h"
#include "engine/device/LocalDateTime.h"
#include "support/TempDir.h"

namespace nimbrel {
namespace {

using testsupport::PracticeRow;
using testsupport::secondsOn;

const std::string kGuitarLesson = "1af35492-078a-4e8a-ae2f-323294fa34f7";  // A Minor Pentatonic
// A tap's action waits for the next timer tick, a frame at most.
constexpr double kTapSlackSeconds = 0.05;

struct ScriptedVisit {
  testsupport::TempDir dir;
  int status = -1;
  std::string errors;
  testsupport::PracticeRecordRead record;

  explicit ScriptedVisit(const std::string& body) {
    std::ofstream(dir / "script.txt") << "local-time 2026-12-24T13:00:00\n" << body << "quit\n";
    const std::string command = "'" NIMBREL_APP_BINARY "' --headless --data-dir '" + (dir / "data").string() +
                                "' --script '" + (dir / "script.txt").string() + "' > /dev/null 2> '" +
                                (dir / "errors.txt").string() + "'";
    const int raw = std::system(command.c_str());
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(dir / "errors.txt");
    std::ostringstream text;
    text << in.rdbuf();
    errors = text.str();
    record = testsupport::readPracticeRecord(dir / "data");
  }
};

std::string openGuitarLesson() { return "wait 300\nopen-lesson " + kGuitarLesson + "\nexpect-scene jamsession\n"; }

std::string describe(const std::vector<PracticeRow>& rows) {
  std::ostringstream out;
  for (const auto& r : rows) {
    out << "\n  position " << r.position << " " << r.seconds << " s from " << r.started << ", " << r.plays << " plays, "
        << r.listens << " listens";
  }
  return out.str();
}

struct TimeCase {
  const char* label;
  std::string body;  // after the lesson opened on position 1
};

void PrintTo(const TimeCase& c, std::ostream* out) { *out << c.label; }

class PracticeTime : public ::testing::TestWithParam<TimeCase> {};

// Each case spends 3 minutes in front on position 1 and 2 on position 2,
// whatever else happens in between.
TEST_P(PracticeTime, CountsOnlyWhileTheScreenIsInFront) {
  ScriptedVisit run(openGuitarLesson() + GetParam().body);
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_TRUE(run.record.opened) << "no record in the documents folder";
  EXPECT_FALSE(run.record.setAside);
  const auto& rows = run.record.rows;
  EXPECT_NEAR(secondsOn(rows, 1), 180, kTapSlackSeconds) << describe(rows);
  EXPECT_NEAR(secondsOn(rows, 2), 120, kTapSlackSeconds) << describe(rows);
  for (const auto& row : rows) {
    EXPECT_EQ(row.lesson, kGuitarLesson);
    EXPECT_TRUE(row.position == 1 || row.position == 2) << describe(rows);
    EXPECT_EQ(row.plays, 0);
    EXPECT_EQ(row.listens, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Visits, PracticeTime,
    ::testing::Values(
        TimeCase{"Straight", "wait 180000\ntap butNext\nwait 120000\n"},
        TimeCase{"SuspendedTenMinutesOnTheFirst",
                 "wait 90000\nevent suspend\nwait 600000\nevent resume\nwait 90000\ntap butNext\nwait 120000\n"},
        TimeCase{"SuspendedTenMinutesOnTheSecond",
                 "wait 180000\ntap butNext\nwait 60000\nevent suspend\nwait 600000\nevent resume\nwait 60000\n"},
        TimeCase{"SettingsWindowCancelled",
                 "wait 60000\ntap butSet\nwait 240000\nkey Escape\nwait 120000\ntap butNext\nwait 120000\n"},
        TimeCase{"SettingsWindowSaved",
                 "wait 180000\ntap butNext\nwait 60000\ntap butSet\nwait 240000\n"
                 "tap buttonSave\nwait 60000\n"},
        TimeCase{"SuspendedWithTheSettingsWindowOpen",
                 "wait 180000\ntap butNext\nwait 60000\ntap butSet\nwait 30000\nevent suspend\nwait 600000\n"
                 "event resume\nwait 30000\nkey Escape\nwait 60000\n"},
        TimeCase{"BackAndForth",
                 "wait 60000\ntap butNext\nwait 60000\ntap butPrev\nwait 60000\ntap butNext\n"
                 "wait 60000\ntap butPrev\nwait 60000\n"}),
    [](const auto& info) { return std::string{info.param.label}; });

// Rows carry the local time their position came on screen, which the
// script's fixed local time and the virtual clock make exact.
TEST(PracticeTime, StampsEachPositionWithTheLocalTimeItCameOnScreen) {
  testsupport::TempDir out;
  const auto dumpFile = out / "dump.json";
  ScriptedVisit run(openGuitarLesson() +
                    "wait 180000\ntap butNext\nwait 60000\nevent suspend\nwait 600000\nevent resume\nwait 60000\n"
                    "dump " +
                    dumpFile.string() + "\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto& rows = run.record.rows;
  ASSERT_EQ(rows.size(), 3u) << describe(rows);
  EXPECT_EQ(rows[0].position, 1);
  EXPECT_EQ(rows[0].started, "2026-12-24T13:00:00");
  EXPECT_EQ(rows[1].position, 2);
  EXPECT_EQ(rows[1].started, "2026-12-24T13:03:00");
  // The suspend wrote the position so far; it went on after the resume.
  EXPECT_EQ(rows[2].position, 2);
  EXPECT_EQ(rows[2].started, "2026-12-24T13:14:00");
  EXPECT_NEAR(rows[1].seconds, 60, kTapSlackSeconds);
  EXPECT_NEAR(rows[2].seconds, 60, kTapSlackSeconds);
  // The dump before the exit: the suspend's rows are in, the last not yet.
  std::ifstream in(dumpFile);
  const auto dump = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(dump.is_object() && dump.contains("practiceRecord")) << run.errors;
  const auto& record = dump["practiceRecord"];
  EXPECT_EQ(record["lessons"], 1);
  EXPECT_NEAR(record["seconds"].get<double>(), 240, kTapSlackSeconds) << record.dump();
  EXPECT_EQ(record["listens"], 0);
}

// The free build shows an advert before the practice screen: its time is not
// the position's.
TEST(PracticeTime, LeavesTheAdvertOut) {
  ScriptedVisit run(
      "wait 500\ntap musicSheet\nwait 300\nselect Bass\nwait 500\nselect C Major\nwait 400\n"
      "expect-scene interactiveads\nwait 24000\nexpect-scene jamsession\nwait 60000\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto& rows = run.record.rows;
  ASSERT_EQ(rows.size(), 1u) << describe(rows);
  // The script quits 85.2 s in; the position counted from when it came on screen.
  const auto started = engine::localDateTimeFromIso(rows[0].started);
  ASSERT_TRUE(started) << rows[0].started;
  const double onScreenAt = started->minute * 60 + started->second;
  EXPECT_GE(onScreenAt, 8) << "the advert shows for several seconds";
  EXPECT_NEAR(onScreenAt + rows[0].seconds, 85.2, 1.0) << describe(rows);
  EXPECT_TRUE(rows[0].instrument == codeOf(Instrument::Bass4) || rows[0].instrument == codeOf(Instrument::Bass5))
      << rows[0].instrument;
}

// Plays and listen-mode results land on the position they were made on.
TEST(PracticeTime, PlaysAndListenResultsLandOnTheirPosition) {
  const auto& entry = listentest::recordingEntry("guitar-wrong-dry");
  ASSERT_TRUE(entry.is_object()) << "no such recording in the manifest";
  ASSERT_EQ(entry["lesson"], kGuitarLesson);
  ASSERT_EQ(entry["position"], 1) << "the recording is of the second position";
  const auto& expected = entry["expect"]["result"];
  const int listenMs = static_cast<int>(std::ceil(entry["seconds"].get<double>() * 1000)) + 300;
  // Play, stop, play on position 1; a run heard on position 2; back to 1.
  ScriptedVisit run(openGuitarLesson() + "tap butPlay\nwait 300\ntap butPlay\nwait 300\ntap butPlay\nwait 10000\n" +
                    "tap butNext\nwait 400\ntap butListen\nlisten " +
                    (listentest::recordingsFolder() / entry["file"].get<std::string>()).string() + "\nwait " +
                    std::to_string(listenMs) + "\nlisten-stop\nwait 1000\ntap butPrev\nwait 1000\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto& rows = run.record.rows;
  ASSERT_EQ(rows.size(), 3u) << describe(rows);
  EXPECT_EQ(rows[0].position, 1);
  EXPECT_EQ(rows[0].plays, 2);
  EXPECT_EQ(rows[0].listens, 0);
  EXPECT_EQ(rows[1].position, 2);
  EXPECT_EQ(rows[1].plays, 0);
  EXPECT_EQ(rows[1].listens, 1);
  EXPECT_EQ(rows[1].right, expected["right"].get<int>());
  EXPECT_EQ(rows[1].wrong, expected["wrong"].get<int>());
  EXPECT_EQ(rows[2].position, 1);
  EXPECT_EQ(rows[2].plays, 0);
  EXPECT_EQ(rows[2].listens, 0);
}

// A local time the script cannot read stops it at that line.
TEST(PracticeTime, TheScriptRefusesALocalTimeItCannotRead) {
  for (const char* bad : {"2026-02-30T10:00:00", "2026-12-24 13:00:00", "noon"}) {
    ScriptedVisit run(std::string("local-time ") + bad + "\n");
    EXPECT_NE(run.status, 0) << bad;
    EXPECT_NE(run.errors.find("line 2"), std::string::npos) << bad << ": " << run.errors;
  }
}

}  // namespace
}  // namespace nimbrel
