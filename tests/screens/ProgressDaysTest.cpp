/*
 * Checks the calendar arithmetic behind the progress screen and the chart built on it, with plain
 * values and no app. The day tests cover counting, ranges and labels; the chart tests pass ISO day
 * names and minutes to chartOf and read back its scale and its sums.
 */
#include <gtest/gtest.h>

#include "screens/ProgressChart.h"
#include "screens/ProgressDays.h"

namespace nimbrel {
namespace {

// The century rule is covered both ways: 2000 was a leap year, so the day before 1 March is the
// 29th, while 1900 was not, so it is the 28th.
TEST(ProgressDays, DaysCountAcrossMonthsYearsAndLeapDays) {
  struct Case {
    engine::LocalDate from;
    int days;
    const char* day;
  } cases[] = {
      {{2026, 12, 24}, 0, "2026-12-24"}, {{2026, 12, 24}, -29, "2026-11-25"}, {{2026, 12, 31}, 1, "2027-01-01"},
      {{2024, 2, 28}, 1, "2024-02-29"},  {{2023, 2, 28}, 1, "2023-03-01"},    {{2000, 3, 1}, -1, "2000-02-29"},
      {{1900, 3, 1}, -1, "1900-02-28"},  {{2026, 1, 1}, -1, "2025-12-31"},    {{2026, 3, 15}, 365, "2027-03-15"},
  };
  for (const auto& c : cases) EXPECT_EQ(isoDay(addDays(c.from, c.days)), c.day) << c.day;
}

TEST(ProgressDays, ThirtyDaysEndWithTheLast) {
  const auto days = daysEndingWith({2027, 1, 10}, 30);
  ASSERT_EQ(days.size(), 30u);
  EXPECT_EQ(days.front(), "2026-12-12");
  // Counting from 12 December at index 0, index 19 is the 31st, so the year turns between it and
  // index 20.
  EXPECT_EQ(days[19], "2026-12-31");
  EXPECT_EQ(days.back(), "2027-01-10");
}

// The day loses its leading zero. Text without a valid month, such as month 13, comes back
// unchanged.
TEST(ProgressDays, LabelsAreTheDayAndTheMonth) {
  const std::pair<const char*, const char*> cases[] = {
      {"2026-12-24", "24 Dec"}, {"2026-01-05", "5 Jan"}, {"2026-13-05", "2026-13-05"}, {"nonsense", "nonsense"}};
  for (const auto& [day, label] : cases) EXPECT_EQ(shortDayLabel(day), label) << day;
}

// The top is a whole number of steps and may equal the busiest day: 20 minutes keep a top of 20,
// while 21 need 30 in steps of 10. A day of 200 gives 240 in four steps of 60. With no minutes the
// top is still 10, not zero.
TEST(ProgressChart, TheScaleIsAtMostFourRoundStepsAboveTheBusiestDay) {
  struct Case {
    double most;
    double top, step;
  } cases[] = {{0, 10, 5},   {7, 10, 5},   {12, 15, 5},    {20, 20, 5},      {21, 30, 10},
               {44, 45, 15}, {61, 90, 30}, {200, 240, 60}, {1000, 1440, 480}};
  for (const auto& c : cases) {
    const auto chart = chartOf({"2026-12-24"}, {{"2026-12-24", Instrument::Guitar, c.most}});
    EXPECT_EQ(chart.scaleMinutes, c.top) << c.most;
    EXPECT_EQ(chart.scaleStep, c.step) << c.most;
  }
}

TEST(ProgressChart, DaysOutsideTheRangeAndInstrumentsOfOneDayAddUpApart) {
  // The 50 minutes of the 22nd fall before the range and are dropped. On the 24th the two guitar
  // entries join to 3 + 1 = 4 and the bass keeps its 4.5, which makes 8.5 in total.
  const auto chart = chartOf({"2026-12-23", "2026-12-24"}, {{"2026-12-22", Instrument::Guitar, 50},
                                                            {"2026-12-24", Instrument::Guitar, 3},
                                                            {"2026-12-24", Instrument::Bass4, 4.5},
                                                            {"2026-12-24", Instrument::Guitar, 1}});
  ASSERT_EQ(chart.days.size(), 2u);
  EXPECT_TRUE(chart.days[0].minutes.empty());
  EXPECT_EQ(chart.days[1].minutes.at(Instrument::Guitar), 4);
  EXPECT_EQ(chart.days[1].minutes.at(Instrument::Bass4), 4.5);
  EXPECT_EQ(chart.days[1].total(), 8.5);
}

}  // namespace
}  // namespace nimbrel
