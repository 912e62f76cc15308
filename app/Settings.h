#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace nimbrel {

// The practice settings, persisted as one JSON object in the settings file.
struct SettingsRecord {
  bool Randomize = false;
  bool LeftHanded = false;
  bool FlipStrings = false;
  bool ShowIntervals = false;
  bool AudioSet = false;
  int Loop_value = 60;  // seconds, 1 to 60
  // Never holds a value and is never written.
  std::optional<int> Loop_timer;
  std::string Theme = "theme_2";

  bool operator==(const SettingsRecord&) const = default;
};

inline constexpr int kLoopValueMin = 1;
inline constexpr int kLoopValueMax = 60;

// The seven keys, booleans as true/false, Loop_value a number, Theme a string.
nlohmann::json settingsToJson(const SettingsRecord& settings);

// Reads what a settings file holds. A key that is missing or has a value of
// the wrong type keeps its default, and a Loop_value outside 1 to 60 is
// brought inside, so nothing that reads the record can be led astray.
SettingsRecord settingsFromJson(const nlohmann::json& object);

}  // namespace nimbrel
