/*
 * Checks the conversion of the settings and resume records to JSON and back, without touching a
 * file. The settings part covers the keys written, a round trip and a table of damaged or partial
 * inputs. The resume part covers optional fields, where an empty string and no value at all are
 * different things.
 */
#include <gtest/gtest.h>

#include "app/ResumeRecord.h"
#include "app/Settings.h"

namespace nimbrel {
namespace {

TEST(Settings, DefaultsWriteExactlyTheSevenKeys) {
  const auto j = settingsToJson(SettingsRecord{});
  EXPECT_EQ(j, nlohmann::json::parse(R"({"Randomize": false, "LeftHanded": false, "FlipStrings": false,
      "ShowIntervals": false, "AudioSet": false, "Loop_value": 60, "Theme": "theme_2"})"));
  // Loop_timer stays out of the JSON even when it has been set, so it does not survive a save and
  // a load.
  SettingsRecord withTimer;
  withTimer.Loop_timer = 5;
  EXPECT_FALSE(settingsToJson(withTimer).contains("Loop_timer"));
}

TEST(Settings, RoundTripKeepsEveryValue) {
  SettingsRecord s;
  s.LeftHanded = true;
  s.ShowIntervals = true;
  s.AudioSet = true;
  s.Loop_value = 15;
  s.Theme = "other";
  EXPECT_EQ(settingsFromJson(settingsToJson(s)), s);
}

struct LoadCase {
  const char* json;
  bool leftHanded;
  int loopValue;
  const char* theme;
};

class SettingsLoad : public ::testing::TestWithParam<LoadCase> {};

// The JSON text is added to each check, so a failure names its input.
TEST_P(SettingsLoad, MissingOrMistypedKeysKeepTheirDefaults) {
  const auto s = settingsFromJson(nlohmann::json::parse(GetParam().json));
  EXPECT_EQ(s.LeftHanded, GetParam().leftHanded) << GetParam().json;
  EXPECT_EQ(s.Loop_value, GetParam().loopValue) << GetParam().json;
  EXPECT_EQ(s.Theme, GetParam().theme) << GetParam().json;
}

// Loop_value is treated more leniently than a switch: 7.6 is rounded to 8, and 0 and -40 are
// raised to 1. A number as large as 1e308 is not clamped but gives the default 60, as a string or
// null does. The switches take no substitutes, so 1 does not count as true.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsLoad,
                         ::testing::Values(LoadCase{"{}", false, 60, "theme_2"},
                                           LoadCase{R"({"LeftHanded": true, "Loop_value": 3})", true, 3, "theme_2"},
                                           LoadCase{R"({"LeftHanded": "yes", "Loop_value": "3"})", false, 60,
                                                    "theme_2"},
                                           LoadCase{R"({"LeftHanded": 1, "Theme": 7})", false, 60, "theme_2"},
                                           LoadCase{R"({"Loop_value": 0})", false, 1, "theme_2"},
                                           LoadCase{R"({"Loop_value": -40})", false, 1, "theme_2"},
                                           LoadCase{R"({"Loop_value": 1e308})", false, 60, "theme_2"},
                                           LoadCase{R"({"Loop_value": 7.6})", false, 8, "theme_2"},
                                           LoadCase{R"({"Loop_value": null, "Theme": "dark"})", false, 60, "dark"},
                                           LoadCase{"[1, 2]", false, 60, "theme_2"}));

// A default record writes all three keys as empty strings; only a field that was reset is left
// out. On reading, a key of the wrong type, such as the number 5, and a missing key both leave the
// field without a value, not with the empty default.
TEST(ResumeRecord, FieldsWithoutAValueStayOutOfTheFile) {
  ResumeRecord r;
  r.LastScene = "jamsession";
  r.AppIDCode.reset();
  r.LessonType.reset();
  EXPECT_EQ(resumeToJson(r), nlohmann::json::parse(R"({"LastScene": "jamsession"})"));
  EXPECT_EQ(resumeToJson(ResumeRecord{}),
            nlohmann::json::parse(R"({"LastScene": "", "AppIDCode": "", "LessonType": ""})"));
  const auto back = resumeFromJson(nlohmann::json::parse(R"({"LastScene": "mainmenu", "AppIDCode": 5})"));
  EXPECT_EQ(back.LastScene, "mainmenu");
  EXPECT_FALSE(back.AppIDCode);
  EXPECT_FALSE(back.LessonType);
}

}  // namespace
}  // namespace nimbrel
