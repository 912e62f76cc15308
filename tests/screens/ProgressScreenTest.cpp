// The progress screen read back from the state dump over a record of a
// month: the chart's bars, the streak, the lessons practised most, the
// weakest positions leading into their lessons, and the export.
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include "engine/files/FileIO.h"
#include "support/OtherProgram.h"
#include "support/PracticeCsvFile.h"
#include "tests/screens/PracticeFixture30Days.h"

namespace nimbrel::testing {
namespace {

// The tests write the record first, then start the app, then open the screen, and read what it
// shows from the state dump instead of from pixels. Export tests also look at the documents
// folder, where the CSV and its temporary file appear side by side.
class ProgressScreen : public PracticeScreens {
 protected:
  // The 600 ms cover the change of screen. A failed ASSERT leaves only this helper, not the test
  // that called it.
  void openProgress() {
    tap("butProgress");
    wait(600);
    ASSERT_EQ(engine->scenes().currentName(), "progress");
  }
  // The first text containing `part`, matched with its case, or an empty string if there is none.
  // Tests therefore compare with "" to ask whether something is shown at all.
  std::string lineWith(const std::string& part) {
    for (const auto& t : texts()) {
      if (t.find(part) != std::string::npos) return t;
    }
    return {};
  }
  // The placeholder keeps a missing message from being dereferenced, and it matches no expected
  // text. It also ends a loop that waits while the message starts with "Exporting... ".
  std::string exportMessage() {
    const auto state = dump();
    const auto* message = findNamed(state["objects"], "exportMessage");
    return message ? (*message)["text"].get<std::string>() : "(no message)";
  }
  std::filesystem::path csv() const { return docs() / "NimbrelPractice.csv"; }
  // What the documents folder holds besides the record itself.
  std::vector<std::string> csvFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(docs())) {
      const std::string name = entry.path().filename().string();
      // A prefix match, so that a temporary file named after the CSV is listed as well.
      if (name.starts_with("NimbrelPractice.csv")) names.push_back(name);
    }
    // Directory order is unspecified; sorting makes the lists comparable.
    std::sort(names.begin(), names.end());
    return names;
  }
  // A record of `count` position visits of the guitar's C Major, made in one
  // transaction.
  void writeRows(int count) {
    // The empty record provides the tables that the SQL below fills. It also has to hold no
    // visits, because the practice rows refer to their visit as number 1.
    writeRecord({});
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((docs() / kPracticeLogFileName).string().c_str(), &db), SQLITE_OK);
    // The recursive query counts i from 1 to `count`, and 1 + i % 7 spreads the rows over
    // positions 1 to 7: i = 6 gives 7, i = 7 gives 1. The SQL goes past the app's own writing
    // code, so it must fill `lesson_totals` itself to agree with the rows. A `count` below 1 still
    // makes one row, since the query's first SELECT is unconditional.
    const std::string rows =
        "BEGIN; INSERT INTO visits(Appid, InstrumentType, started, ended) VALUES('" + std::string(kGuitarCMajor) +
        "', 'Guitar', '2026-12-24T09:00:00', '2026-12-24T10:00:00'); "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(count) +
        ") INSERT INTO practice(visit, Appid, InstrumentType, position, seconds, started, plays, listens) "
        "SELECT 1, '" +
        kGuitarCMajor +
        "', 'Guitar', 1 + i % 7, 30.125, '2026-12-24T09:00:00', 0, 0 FROM n; "
        "INSERT INTO lesson_totals SELECT Appid, InstrumentType, SUM(seconds), MAX(started), 0, 0 FROM practice "
        "GROUP BY Appid, InstrumentType; COMMIT;";
    // `sqlite3_exec` stops at the first statement that fails, and the error text has to be read
    // before the connection closes.
    EXPECT_EQ(sqlite3_exec(db, rows.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  // One engine frame, the step in which the tests follow a running export.
  static constexpr double kFrameMs = 1000.0 / engine::kFramesPerSecond;
  // Enough rows to keep an export busy for many frames, so that it can be watched, tapped again,
  // left or locked halfway.
  static constexpr int kLargeRecord = 200000;
  // Unlike any export, so a file still holding it has certainly not been replaced.
  static constexpr const char* kOldExport = "an export of yesterday\n";
};

TEST_F(ProgressScreen, TheBarsHoldEachDaysMinutesPerInstrumentOverTheLast30Days) {
  const auto visits = thirtyDays();
  writeRecord(visits);
  start();
  openProgress();
  // Worked out from the fixture itself, not from the app's queries, so the two can disagree.
  const auto expected = minutesByDay(visits);
  const auto state = dump();
  const auto& progress = state["progress"];
  ASSERT_TRUE(progress.is_object()) << state.dump();
  // Today has guitar practice. Yesterday (k = 1) gets none from the fixture's loop and counts only
  // through the bass's listen run. The day before is empty, which ends the streak at 2.
  EXPECT_EQ(progress["streak"], 2);
  const auto& days = progress["days"];
  ASSERT_EQ(days.size(), 30u);
  // Today is among the 30 days, so the first is 29 days back. The fixture's visits from 30 and 45
  // days ago must not appear in any of them.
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
      const double minutes = want != expected.end() ? want->second : 0;
      // An instrument that was not practised may be missing from the day's minutes; that reads as
      // 0.
      const double shown = day["minutes"].value(code, 0.0);
      EXPECT_NEAR(shown, minutes, 1e-6) << name << " " << code;
      const auto* bar = findNamed(state["objects"], "bar." + name + "." + code);
      if (minutes == 0) {
        // No practice means no object at all, not a bar of height 0.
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
  // The fixture makes 16 guitar bars, 8 bass and 5 ukulele, 29 in all. The lower bound shows that
  // the loop really compared bars.
  EXPECT_GT(bars, 25);
  // The tallest day fits the chart and fills most of it.
  EXPECT_LE(most * perMinute, 200.0 + 1e-6);
  // The longest day is 24 days back: 1020 s of guitar and 330 s of bass, 22.5 minutes. Its stacked
  // bars must come out between 100 and 200 units high.
  EXPECT_GT(most * perMinute, 100.0);
  EXPECT_GE(progress["scaleMinutes"].get<double>(), most);
}

// The expected figures come from the fixture's listen runs. Position 3 of the pentatonic has two
// runs with 10 right each and 6 and 4 wrong: 10 wrong over 2 runs is 5.0 a run, and 20 right of 30
// is 67 %. The bass's position 2 has one wrong in its single run, so it ranks second. The guitar's
// C Major had none wrong and must not be listed.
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
  EXPECT_EQ(lines,
            (std::vector<std::string>{"C Major Pentatonic \u00b7 Guitar", "Position 3: 5.0 wrong a run, 67 % right"}));
  EXPECT_TRUE(findNamed(state["objects"], "weakPosition2")) << "the bass's C Major, position 2";
  EXPECT_FALSE(findNamed(state["objects"], "weakPosition3")) << "a clean position is weak too";
}

// A row to tap on the progress screen and what must open from it. `title` stops before the number
// of positions, so the cases do not depend on how many a lesson has.
struct OpenCase {
  const char* row;
  const char* lesson;
  Instrument instrument;
  int position;
  const char* title;
};

class WeakestPositionTap : public ProgressScreen, public ::testing::WithParamInterface<OpenCase> {};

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
  // Back to 0, which asks for no position; a value left here would also steer the next lesson
  // opened.
  EXPECT_EQ(state->StartPosition, 0) << "the position asked for is used once";
  EXPECT_NE(lineWith(c.title), "") << c.title;
  // The time on screen goes to that position.
  wait(60000);
  // Leaving the lesson ends the visit, so its time is in the record before the export below reads
  // it.
  tap("butHome");
  wait(600);
  // Exported straight from the log to a file of its own, so this check does not rest on the
  // screen's export button.
  const auto csv = dir / "check.csv";
  ASSERT_EQ(testsupport::exportToEnd(*state->practiceLog, csv).stage, ExportStage::Done);
  bool recorded = false;
  for (const auto& row : testsupport::csvRecords(engine::readWholeFile(csv).value_or(""))) {
    // Columns 0, 2 and 3 are the lesson, the position and the seconds.
    if (row.size() < 4 || row[0] != c.lesson || row[2] != std::to_string(c.position)) continue;
    const double s = std::atof(row[3].c_str());
    // The waits add up to 61.2 s at most, the two screen changes included. The fixture's own rows
    // for these positions hold 120 s and 80 s, outside the range, so only the visit just made can
    // match.
    recorded = recorded || (s >= 60 && s < 62);
  }
  EXPECT_TRUE(recorded) << "a minute on position " << c.position;
  // The lesson opened again the usual way starts at its first position.
  ASSERT_EQ(engine->runScriptCommand("open-lesson", c.lesson).status, 0);
  wait(600);
  EXPECT_NE(lineWith("Position 1 of"), "");
}

// The rows, lessons and positions are those the fixture's wrong notes put first and second among
// the weakest.
INSTANTIATE_TEST_SUITE_P(
    Rows, WeakestPositionTap,
    ::testing::Values(OpenCase{"weakPosition1", kGuitarCMajorPentatonic, Instrument::Guitar, 3, "Position 3 of"},
                      OpenCase{"weakPosition2", kBassCMajor, Instrument::Bass4, 2, "Position 2 of"}));

TEST_F(ProgressScreen, TheExportWritesOneRowAPositionVisitWithItsNamesAndSaysWhere) {
  const auto visits = thirtyDays();
  writeRecord(visits);
  start();
  openProgress();
  tap("exportCsv");
  wait(100);
  const auto records = testsupport::csvRecords(engine::readWholeFile(csv()).value_or(""));
  ASSERT_FALSE(records.empty()) << csv();
  EXPECT_EQ(records[0], (std::vector<std::string>{"Appid", "InstrumentType", "position", "seconds", "started", "plays",
                                                  "listens", "right", "wrong", "lessonName", "instrumentName"}));
  std::size_t positions = 0;
  for (const auto& v : visits) positions += v.positions.size();
  // 49 rows with this fixture. The visits from 30 and 45 days ago are included: the chart stops at
  // 30 days, the export does not.
  EXPECT_EQ(records.size() - 1, positions);
  // For each lesson, the distinct triples of instrument code, lesson name and instrument name. A
  // single row with a different name would add a second triple and fail the comparison.
  std::map<std::string, std::set<std::vector<std::string>>> names;
  for (std::size_t i = 1; i < records.size(); ++i) {
    ASSERT_EQ(records[i].size(), 11u);
    names[records[i][0]].insert({records[i][1], records[i][9], records[i][10]});
  }
  using Names = std::set<std::vector<std::string>>;
  EXPECT_EQ(names[kGuitarCMajor], (Names{{"Guitar", "C Major", "Guitar"}}));
  EXPECT_EQ(names[kGuitarCMajorPentatonic], (Names{{"Guitar", "C Major Pentatonic", "Guitar"}}));
  EXPECT_EQ(names[kBassCMajor], (Names{{"Bass4", "C Major", "Bass"}}));
  EXPECT_EQ(names[kUkuleleCMajor], (Names{{"Ukulele", "C Major Scale (High G)", "Ukulele"}}));
  EXPECT_EQ(exportMessage(), "Exported " + std::to_string(positions) + " rows to " + csv().string());
  EXPECT_EQ(csvFiles(), std::vector<std::string>{"NimbrelPractice.csv"}) << "no temporary file left";
}

// Something other than a regular file, put where the export wants to write. `reason` is the middle
// of the message the user gets, so it has to fit that sentence.
struct PlantedCase {
  const char* name;
  void (*plant)(const std::filesystem::path& csv, const std::filesystem::path& outside);
  const char* reason;
};

class PlantedAtTheCsvName : public ProgressScreen, public ::testing::WithParamInterface<PlantedCase> {};

TEST_P(PlantedAtTheCsvName, IsRefusedWithItsReasonAndTouchesNothing) {
  writeRecord(thirtyDays());
  const auto outside = dir / "outside";
  std::filesystem::create_directories(outside);
  std::ofstream(outside / "notes.txt") << "the user's own notes\n";
  GetParam().plant(csv(), outside);
  // `symlink_status` looks at the link itself. Following it would report the target, and a
  // dangling link would seem not to be there.
  const auto kindBefore = std::filesystem::symlink_status(csv()).type();
  const auto linkedBefore = std::filesystem::is_symlink(csv()) ? std::filesystem::read_symlink(csv()).string() : "";
  start();
  openProgress();
  const auto filesBefore = csvFiles();
  tap("exportCsv");
  wait(600);
  EXPECT_EQ(exportMessage(), std::string("The record was not exported: NimbrelPractice.csv in the documents folder ") +
                                 GetParam().reason + ", and the export replaces only a regular file");
  EXPECT_EQ(std::filesystem::symlink_status(csv()).type(), kindBefore);
  if (!linkedBefore.empty()) EXPECT_EQ(std::filesystem::read_symlink(csv()).string(), linkedBefore);
  EXPECT_EQ(csvFiles(), filesBefore) << "no temporary file";
  EXPECT_EQ(engine::readWholeFile(outside / "notes.txt"), "the user's own notes\n");
  // Writing through the dangling link would have created this file.
  EXPECT_FALSE(std::filesystem::exists(outside / "nowhere.csv"));
  if (std::filesystem::is_directory(std::filesystem::symlink_status(csv()))) {
    // A folder must not receive the export, or a temporary, inside it either.
    EXPECT_TRUE(std::filesystem::is_empty(csv()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PlantedAtTheCsvName,
    ::testing::Values(PlantedCase{"LinkToAFileOutside",
                                  [](const std::filesystem::path& csv, const std::filesystem::path& outside) {
                                    // An export that followed the link would overwrite the user's
                                    // notes, whose text the test reads back.
                                    std::filesystem::create_symlink(outside / "notes.txt", csv);
                                  },
                                  "is a symbolic link"},
                      PlantedCase{"DanglingLink",
                                  [](const std::filesystem::path& csv, const std::filesystem::path& outside) {
                                    std::filesystem::create_symlink(outside / "nowhere.csv", csv);
                                  },
                                  "is a symbolic link"},
                      PlantedCase{"LinkToDevNull",
                                  [](const std::filesystem::path& csv, const std::filesystem::path&) {
                                    // Writing through this link would succeed and lose every row,
                                    // while the screen reported an export.
                                    std::filesystem::create_symlink("/dev/null", csv);
                                  },
                                  "is a symbolic link"},
                      PlantedCase{"Fifo",
                                  [](const std::filesystem::path& csv, const std::filesystem::path&) {
                                    // Opening a FIFO for writing normally blocks until someone
                                    // reads from it, so an export that tried would hang the app.
                                    ASSERT_EQ(::mkfifo(csv.c_str(), 0600), 0);
                                  },
                                  "is a FIFO (a named pipe)"},
                      PlantedCase{"Folder",
                                  [](const std::filesystem::path& csv, const std::filesystem::path&) {
                                    std::filesystem::create_directories(csv);
                                  },
                                  "is a folder"}),
    [](const ::testing::TestParamInfo<PlantedCase>& info) { return std::string(info.param.name); });

TEST_F(ProgressScreen, ALargeRecordExportsAcrossFramesShowingItsProgress) {
  writeRows(kLargeRecord);
  std::ofstream(csv()) << kOldExport;
  start();
  openProgress();
  tap("exportCsv");
  wait(kFrameMs);  // the button acts in the pass after the touch
  std::vector<int> percents;
  int frames = 0;
  // Ends as soon as the message is no longer a percentage, whether by success or failure; the
  // limit of 5000 frames keeps a stuck export from looping for ever.
  for (std::string message = exportMessage(); frames < 5000 && message.starts_with("Exporting... ");
       ++frames, message = exportMessage()) {
    const int percent = std::atoi(message.c_str() + std::strlen("Exporting... "));
    // Keeps a percentage only when it changes, so the list's length tells how many different steps
    // the user saw.
    if (percents.empty() || percents.back() != percent) percents.push_back(percent);
    // Ten frames in, the export is well under way but far from done, so both the untouched old
    // file and the temporary can be seen.
    if (frames == 10) {
      EXPECT_EQ(engine::readWholeFile(csv()), kOldExport) << "the old file stays whole while the rows are written";
      EXPECT_EQ(csvFiles().size(), 2u) << "the file and its temporary";
      tap("exportCsv");  // inert while the export runs
    }
    wait(kFrameMs);
  }
  EXPECT_GT(frames, 40) << "a page a frame";
  EXPECT_GT(percents.size(), 20u);
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end())) << "the second tap started nothing over";
  EXPECT_EQ(exportMessage(), "Exported " + std::to_string(kLargeRecord) + " rows to " + csv().string());
  const auto text = engine::readWholeFile(csv()).value_or("");
  // One line for each row and one for the header: 200001.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kLargeRecord + 1);
  // The last row has i = 200000, and 200000 % 7 is 3, so its position is 4. Finding it at the very
  // end shows that the rows keep their order and that the file was not cut short.
  const std::string last = std::string(kGuitarCMajor) + ",Guitar," + std::to_string(1 + kLargeRecord % 7) +
                           ",30.125,2026-12-24T09:00:00,0,0,0,0,C Major,Guitar\n";
  EXPECT_TRUE(text.ends_with(last)) << text.substr(text.size() - std::min<std::size_t>(text.size(), 200));
  EXPECT_EQ(csvFiles(), std::vector<std::string>{"NimbrelPractice.csv"});
}

TEST_F(ProgressScreen, LeavingTheScreenStopsTheExportAndLeavesNoTemporary) {
  writeRows(kLargeRecord);
  std::ofstream(csv()) << kOldExport;
  start();
  openProgress();
  tap("exportCsv");
  wait(10 * kFrameMs);
  // Without these two checks the test could pass on an export that had already finished or never
  // begun.
  ASSERT_TRUE(exportMessage().starts_with("Exporting... ")) << exportMessage();
  ASSERT_EQ(csvFiles().size(), 2u);
  tap("butHome");
  wait(600);
  ASSERT_EQ(engine->scenes().currentName(), "mainmenu");
  EXPECT_EQ(csvFiles(), std::vector<std::string>{"NimbrelPractice.csv"});
  EXPECT_EQ(engine::readWholeFile(csv()), kOldExport);
  // Five more seconds would let a timer left over from the export write again or replace the old
  // file.
  wait(5000);
  EXPECT_EQ(engine::readWholeFile(csv()), kOldExport) << "nothing goes on after leaving";
}

TEST_F(ProgressScreen, ARecordLockedByAnotherProgramSaysItIsBusyAndLeavesNoHalfFile) {
  writeRows(kLargeRecord);
  start();
  openProgress();
  tap("exportCsv");
  wait(10 * kFrameMs);
  ASSERT_TRUE(exportMessage().starts_with("Exporting... ")) << exportMessage();
  testsupport::OtherProgram other(docs() / kPracticeLogFileName);
  // The lock is taken between two frames of a running export, so it is the next page of rows that
  // meets it.
  ASSERT_TRUE(other.lockExclusively());
  wait(100);
  EXPECT_EQ(exportMessage(), "The practice record is busy: another program is using it. Trying again...");
  // Long enough for the retries to run out; until then the message promises another attempt.
  wait(12000);
  EXPECT_EQ(exportMessage(),
            "The record was not exported: the practice record stayed busy: another program keeps it locked. "
            "Try again later");
  // No earlier export was put here, so the folder must hold nothing under this name.
  EXPECT_TRUE(csvFiles().empty()) << "no half file, and no temporary";
}

TEST_F(ProgressScreen, WithoutARecordTheChartIsEmptyAndTheExportSaysWhy) {
  start();
  // After `start`, which sets up the log, and before the screen opens, so the screen never sees
  // one.
  state->practiceLog.reset();
  openProgress();
  const auto progress = dump()["progress"];
  ASSERT_EQ(progress["days"].size(), 30u);
  // The chart keeps its 30 days even with nothing to draw in them.
  for (const auto& day : progress["days"]) EXPECT_EQ(day["total"], 0.0);
  EXPECT_EQ(progress["streak"], 0);
  EXPECT_NE(lineWith("Nothing practised yet"), "");
  EXPECT_NE(lineWith("No listen-mode runs yet"), "");
  tap("exportCsv");
  wait(100);
  // The search is for a lower-case "export", which this sentence ends with; a label beginning with
  // a capital would not match.
  EXPECT_EQ(lineWith("export"), "No practice record is kept on this device: nothing to export");
  EXPECT_FALSE(std::filesystem::exists(docs() / "NimbrelPractice.csv"));
}

// The parameter is true for the Escape key and false for the home button.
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
  EXPECT_TRUE(dump()["progress"].is_null()) << "the chart's section goes with the screen";
}

INSTANTIATE_TEST_SUITE_P(HomeAndEscape, LeavingProgress, ::testing::Bool());

}  // namespace
}  // namespace nimbrel::testing
