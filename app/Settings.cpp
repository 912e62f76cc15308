/*
 * Writes the settings as one flat JSON object and reads them back over a default record, key by
 * key, so a bad value costs only its own setting.
 */
#include "app/Settings.h"

#include <algorithm>
#include <cmath>

namespace nimbrel {

nlohmann::json settingsToJson(const SettingsRecord& s) {
  return {{"Randomize", s.Randomize},
          {"LeftHanded", s.LeftHanded},
          {"FlipStrings", s.FlipStrings},
          {"ShowIntervals", s.ShowIntervals},
          {"AudioSet", s.AudioSet},
          {"Loop_value", s.Loop_value},
          {"Theme", s.Theme}};
}

SettingsRecord settingsFromJson(const nlohmann::json& object) {
  SettingsRecord s;
  if (!object.is_object()) return s;
  auto flag = [&object](const char* key, bool& field) {
    if (auto it = object.find(key); it != object.end() && it->is_boolean()) field = it->get<bool>();
  };
  flag("Randomize", s.Randomize);
  flag("LeftHanded", s.LeftHanded);
  flag("FlipStrings", s.FlipStrings);
  flag("ShowIntervals", s.ShowIntervals);
  flag("AudioSet", s.AudioSet);
  // Fractions are accepted and rounded: 12.6 gives 13, 0 gives 1 and 500 gives 60.
  if (auto it = object.find("Loop_value"); it != object.end() && it->is_number()) {
    const double v = it->get<double>();
    // std::clamp lets NaN through, and casting NaN or an out-of-range double to int is undefined,
    // so this test and the clamp both come before the cast.
    if (std::isfinite(v))
      s.Loop_value = static_cast<int>(std::clamp(std::round(v), 1.0 * kLoopValueMin, 1.0 * kLoopValueMax));
  }
  if (auto it = object.find("Theme"); it != object.end() && it->is_string()) s.Theme = it->get<std::string>();
  return s;
}

}  // namespace nimbrel
