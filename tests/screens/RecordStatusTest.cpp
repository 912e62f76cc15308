// The progress screen over a practice record it cannot read or write as it
// stands: another program holding it, a file that refuses the app's rows, and
// values no one can have practised.
#include <sqlite3.h>

#include "screens/LessonPracticeMarks.h"
#include "screens/ProgressChart.h"
#include "screens/RecordStatusBanner.h"
#include "support/OtherProgram.h"
#include "tests/screens/PracticeFixture30Days.h"

namespace nimbrel::testing {
namespace {

using testsupport::OtherProgram;

class RecordStatus : public PracticeScreens {
 protected:
  std::filesystem::path record() const { return docs() / kPracticeLogFileName; }
  void openProgress() {
    tap("butProgress");
    wait(600);
    ASSERT_EQ(engine->scenes().currentName(), "progress");
  }
  // A missing text object and an empty one both read as "", so an empty result means that no line
  // is on the screen.
  std::string bannerLine() {
    const auto state = dump();
    const auto* text = findNamed(state["objects"], "recordStatusText");
    return text ? (*text)["text"].get<std::string>() : std::string();
  }
  // The bars are summed over every day in the dump, so 0 means an empty chart and not merely an
  // empty last day.
  double minutesShown() {
    double total = 0;
    const auto state = dump();
    for (const auto& day : state["progress"]["days"]) total += day["total"].get<double>();
    return total;
  }
};

TEST_F(RecordStatus, ARecordAnotherProgramHoldsShowsOnceItIsFree) {
  const auto visits = thirtyDays();
  writeRecord(visits);
  double expected = 0;
  for (const auto& [day, minutes] : minutesByDay(visits)) {
    // ISO dates sort as text, so a string comparison picks the chart's days: 2026-11-25 to
    // 2026-12-24 is 6 + 24 = 30 days.
    if (day.first >= "2026-11-25") expected += minutes;
  }
  // The lock is taken before the app starts, so that its very first read meets a busy record. The
  // pointer lets the test release the record midway with reset().
  auto other = std::make_unique<OtherProgram>(record());
  ASSERT_TRUE(other->lockExclusively());
  start();
  openProgress();
  EXPECT_EQ(bannerLine(), kRecordBusyLine);
  EXPECT_EQ(minutesShown(), 0);
  // Still held a while later: the screen waits and says so.
  wait(3000);
  EXPECT_EQ(bannerLine(), kRecordBusyLine);
  other.reset();
  wait(1500);
  EXPECT_EQ(bannerLine(), "");
  EXPECT_NEAR(minutesShown(), expected, 1e-6);
  EXPECT_TRUE(std::filesystem::exists(record()));
  // A busy record must not be mistaken for a damaged one and moved aside, since that would lose
  // the practice it holds.
  EXPECT_FALSE(std::filesystem::exists(record().string() + ".damaged-1"));
}

TEST_F(RecordStatus, AWriteTheRecordRefusesIsNamedUntilPutAway) {
  writeRecord(thirtyDays());
  {
    // The trigger is stored in the database file, so it outlasts this connection, which is closed
    // before the app starts.
    OtherProgram other(record());
    ASSERT_TRUE(
        other.run("CREATE TRIGGER frozen BEFORE INSERT ON practice BEGIN SELECT RAISE(ABORT, 'the record "
                  "is frozen'); END"));
  }
  start();
  const auto visit = state->practiceLog->beginVisit(kGuitarCMajor, Instrument::Guitar, "2026-12-24T09:00:00");
  ASSERT_TRUE(visit);
  // The trigger guards only the practice table, so the visit above still begins and the failure
  // comes with the first positions.
  EXPECT_FALSE(state->practiceLog->addPositions(*visit, std::vector{positionOf(1, 30)}, "2026-12-24T09:00:30"));
  openProgress();
  const std::string line = bannerLine();
  // rfind from position 0 can match only at the start, so this checks the prefix.
  EXPECT_EQ(line.rfind(kRecordUnwritablePrefix, 0), 0u) << line;
  EXPECT_NE(line.find("the record is frozen"), std::string::npos) << line;
  tap("recordStatus");
  wait(100);
  EXPECT_EQ(bannerLine(), "");
  tap("butHome");
  wait(600);
  openProgress();
  EXPECT_EQ(bannerLine(), "") << "a problem put away came back";
}

TEST_F(RecordStatus, MinutesNoOneCanHavePractisedLeaveTheChartsScaleADays) {
  writeRecord(thirtyDays());
  {
    OtherProgram other(record());
    // The row claims 1e12 seconds, over 30,000 years, and the totals come close to the largest
    // double, so careless sums could overflow.
    ASSERT_TRUE(
        other.run("INSERT INTO practice(visit, Appid, InstrumentType, position, seconds, started, plays, "
                  "listens) VALUES(1, '1ecf1afa-7e10-43bd-a614-bb280d3ed1c7', 'Guitar', 1, 1e12, "
                  "'2026-12-23T10:00:00', 0, 0); UPDATE lesson_totals SET seconds = 1e308"));
  }
  start();
  openProgress();
  const auto progress = dump()["progress"];
  EXPECT_LE(progress["scaleMinutes"].get<double>(), 24 * 60);
  EXPECT_GT(progress["scaleMinutes"].get<double>(), 0);
  for (const auto& text : texts()) EXPECT_EQ(text.find('-'), std::string::npos) << text;
}

TEST(RecordStatusValues, ShownMinutesStayWithinALifetime) {
  for (const double seconds : {1e308, 1e20, -5.0, std::nan("")})
    EXPECT_EQ(practisedMinutesText(seconds), "") << seconds;
  EXPECT_EQ(practisedMinutesText(7200), "120 min");
  // Both entries fall on one day. A total of exactly 30 shows that the impossible value is left
  // out, not cut down to a day's length.
  const ChartData chart =
      chartOf({"2026-12-24"}, {{"2026-12-24", Instrument::Guitar, 1e15}, {"2026-12-24", Instrument::Bass4, 30}});
  EXPECT_LE(chart.scaleMinutes, 24 * 60);
  EXPECT_DOUBLE_EQ(chart.days.front().total(), 30);
}

}  // namespace
}  // namespace nimbrel::testing
