#include <gtest/gtest.h>

#include <ctime>

#include "engine/device/Device.h"

namespace engine {
namespace {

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

TEST(LocalDate, EqualOnlyWhenEveryFieldIs) {
  EXPECT_EQ((LocalDate{2024, 3, 9}), (LocalDate{2024, 3, 9}));
  EXPECT_NE((LocalDate{2024, 3, 9}), (LocalDate{2023, 3, 9}));
  EXPECT_NE((LocalDate{2024, 3, 9}), (LocalDate{2024, 4, 9}));
  EXPECT_NE((LocalDate{2024, 3, 9}), (LocalDate{2024, 3, 10}));
}

}  // namespace
}  // namespace engine
