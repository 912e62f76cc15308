/*
 * Checks what a Device reports about the platform, model, screen density, status bar and local
 * time, and that each can be set to something else. Real dates and times are compared with
 * readings of the system clock made around the call. A fixed local time runs on with a clock
 * function passed in, and a fixed date takes priority over it for today() until it is cleared. The
 * last two tests cover the ISO reader and the second arithmetic on their own.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "engine/device/Device.h"

namespace engine {
namespace {

// The C library counts years from 1900 and months from 0, so both are shifted. localtime_r fills
// the caller's own struct instead of a shared one.
LocalDate localDateNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

TEST(Device, DescribesTheDesktopByDefault) {
  const Device device;

#ifdef __linux__
  EXPECT_EQ(device.platformName(), "Linux");
#else
  EXPECT_FALSE(device.platformName().empty());
#endif
  EXPECT_EQ(device.model(), "Desktop");
  EXPECT_EQ(device.pixelsPerContentUnit(), 1.0);
  EXPECT_FALSE(device.isStatusBarHidden());
}

TEST(Device, PosesAsAnotherPlatformAndModel) {
  Device device;
  device.setPlatformName("Android");
  device.setModel("Nook Color");
  device.setPixelsPerContentUnit(0.75);

  EXPECT_EQ(device.platformName(), "Android");
  EXPECT_EQ(device.model(), "Nook Color");
  EXPECT_EQ(device.pixelsPerContentUnit(), 0.75);
}

TEST(Device, RecordsTheStatusBarRequest) {
  Device device;
  device.hideStatusBar();
  EXPECT_TRUE(device.isStatusBarHidden());
}

TEST(Device, TodayIsTheLocalDateUnlessFixed) {
  Device device;
  // The date is read before and after the call, since midnight may fall between the readings;
  // today() has to match one of them.
  const LocalDate before = localDateNow();
  const LocalDate today = device.today();
  const LocalDate after = localDateNow();
  EXPECT_TRUE(today == before || today == after);

  device.setToday({2012, 2, 29});
  EXPECT_EQ(device.today(), (LocalDate{2012, 2, 29}));

  device.clearToday();
  const LocalDate cleared = device.today();
  EXPECT_TRUE(cleared == before || cleared == after);
}

// Each unequal pair differs in a single field, so leaving any field out of the comparison would
// fail one of them.
TEST(LocalDate, EqualOnlyWhenEveryFieldIs) {
  EXPECT_EQ((LocalDate{2024, 3, 9}), (LocalDate{2024, 3, 9}));
  EXPECT_NE((LocalDate{2024, 3, 9}), (LocalDate{2023, 3, 9}));
  EXPECT_NE((LocalDate{2024, 3, 9}), (LocalDate{2024, 4, 9}));
  EXPECT_NE((LocalDate{2024, 3, 9}), (LocalDate{2024, 3, 10}));
}

LocalDateTime localTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, local.tm_hour, local.tm_min, local.tm_sec};
}

TEST(Device, LocalTimeIsTheClockOnTheWallUnlessFixed) {
  Device device;
  const std::string before = toIso(localTimeNow());
  const std::string now = toIso(device.localTime());
  const std::string after = toIso(localTimeNow());
  // ISO times have fixed widths and put the largest unit first, so comparing the strings compares
  // the times.
  EXPECT_LE(before, now);
  EXPECT_LE(now, after);
  EXPECT_EQ(device.today(), device.localTime().date);
}

TEST(Device, AFixedLocalTimeMovesOnWithTheClockItIsGiven) {
  Device device;
  double clockMs = 5000;  // the engine's clock need not start at zero
  // The clock's reading at this call, 5000, is the zero point for the time given. The lambda holds
  // clockMs by reference, so raising the variable is what moves the local time.
  device.fixLocalTime({{2026, 12, 24}, 23, 59, 58}, [&clockMs] { return clockMs; });
  EXPECT_EQ(toIso(device.localTime()), "2026-12-24T23:59:58");
  clockMs += 999;  // whole seconds only
  EXPECT_EQ(toIso(device.localTime()), "2026-12-24T23:59:58");
  // Now exactly 1000 ms have passed since the time was fixed, which makes the first whole second.
  clockMs += 1;
  EXPECT_EQ(toIso(device.localTime()), "2026-12-24T23:59:59");
  // The second whole second carries over midnight, and the date moves on with it.
  clockMs += 1000;
  EXPECT_EQ(toIso(device.localTime()), "2026-12-25T00:00:00");
  EXPECT_EQ(device.today(), (LocalDate{2026, 12, 25}));
  // A date fixed on its own still wins for today.
  device.setToday({2012, 2, 29});
  EXPECT_EQ(device.today(), (LocalDate{2012, 2, 29}));
  device.clearToday();
  // The clock kept counting while the fixed date was in force, so three hours on from midnight
  // gives 03:00:00.
  clockMs += 3 * 3600 * 1000.0;
  EXPECT_EQ(toIso(device.localTime()), "2026-12-25T03:00:00");

  device.clearLocalTime();
  const std::string before = toIso(localTimeNow());
  const std::string real = toIso(device.localTime());
  EXPECT_LE(before, real);
}

TEST(LocalDateTime, ReadsOnlyWholeIsoTimesOfRealDays) {
  struct Case {
    const char* text;
    bool reads;
  };
  // Leap years follow the Gregorian rule: 2000 divides by 400 and has a 29 February, 1900 divides
  // only by 100 and has none. The last rows are wrong in form only, such as a month of one digit
  // or a sign where a digit belongs.
  const Case cases[] = {
      {"2026-12-24T13:05:09", true},  {"2024-02-29T00:00:00", true},  {"2000-02-29T23:59:59", true},
      {"2023-02-29T00:00:00", false}, {"1900-02-29T00:00:00", false}, {"2026-04-31T10:00:00", false},
      {"2026-13-01T10:00:00", false}, {"2026-00-10T10:00:00", false}, {"2026-12-00T10:00:00", false},
      {"2026-12-24T24:00:00", false}, {"2026-12-24T13:60:00", false}, {"2026-12-24T13:05:60", false},
      {"2026-12-24 13:05:09", false}, {"2026-12-24T13:05", false},    {"2026-12-24T13:05:09Z", false},
      {"2026-1-24T13:05:09", false},  {"+026-12-24T13:05:09", false}, {"", false},
  };
  for (const auto& c : cases) {
    const auto read = localDateTimeFromIso(c.text);
    EXPECT_EQ(read.has_value(), c.reads) << c.text;
    // Whatever reads must also write back to the same text, so no field can be swapped or lost on
    // the way.
    if (read) EXPECT_EQ(toIso(*read), c.text);
  }
}

TEST(LocalDateTime, AddsSecondsAcrossDaysMonthsAndYears) {
  struct Case {
    const char* from;
    long long seconds;
    const char* to;
  };
  // The last row adds 400 years of 365 days. The calendar has 97 leap days in that span, so the
  // result falls 97 days short of 24 December 2426, on 18 September. LL is needed because the
  // product, about 12.6 billion, does not fit in 32 bits.
  const Case cases[] = {
      {"2026-12-24T13:05:09", 0, "2026-12-24T13:05:09"},
      {"2026-12-24T13:05:09", 51, "2026-12-24T13:06:00"},
      {"2026-12-31T23:59:59", 1, "2027-01-01T00:00:00"},
      {"2024-02-28T23:00:00", 3600, "2024-02-29T00:00:00"},
      {"2023-02-28T23:00:00", 3600, "2023-03-01T00:00:00"},
      {"2027-01-01T00:00:00", -1, "2026-12-31T23:59:59"},
      {"2026-03-01T00:00:00", -86400, "2026-02-28T00:00:00"},
      {"2026-12-24T13:05:09", 400LL * 365 * 86400, "2426-09-18T13:05:09"},
  };
  for (const auto& c : cases) {
    const auto from = localDateTimeFromIso(c.from);
    // Stops the test if the start time does not read, since the next line dereferences it.
    ASSERT_TRUE(from) << c.from;
    EXPECT_EQ(toIso(addSeconds(*from, c.seconds)), c.to) << c.from << " + " << c.seconds;
  }
}

}  // namespace
}  // namespace engine
