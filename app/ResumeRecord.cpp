/*
 * Converts the resume record to JSON and back, an absent key standing for a field without a value
 * in both directions.
 */
#include "app/ResumeRecord.h"

namespace nimbrel {

nlohmann::json resumeToJson(const ResumeRecord& r) {
  nlohmann::json j = nlohmann::json::object();
  if (r.LastScene) j["LastScene"] = *r.LastScene;
  if (r.AppIDCode) j["AppIDCode"] = *r.AppIDCode;
  if (r.LessonType) j["LessonType"] = *r.LessonType;
  return j;
}

ResumeRecord resumeFromJson(const nlohmann::json& object) {
  // Emptied explicitly, because a default-constructed record holds empty strings and a missing key
  // would then read as stored empty text.
  ResumeRecord r{std::nullopt, std::nullopt, std::nullopt};
  if (!object.is_object()) return r;
  auto text = [&object](const char* key, std::optional<std::string>& field) {
    if (auto it = object.find(key); it != object.end() && it->is_string()) field = it->get<std::string>();
  };
  text("LastScene", r.LastScene);
  text("AppIDCode", r.AppIDCode);
  text("LessonType", r.LessonType);
  return r;
}

}  // namespace nimbrel
