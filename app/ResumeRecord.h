#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace nimbrel {

// Where the user was at the last suspend; persisted in the resume file.
// A field without a value is left out of the file.
struct ResumeRecord {
  std::optional<std::string> LastScene = std::string();
  std::optional<std::string> AppIDCode = std::string();
  std::optional<std::string> LessonType = std::string();

  bool operator==(const ResumeRecord&) const = default;
};

nlohmann::json resumeToJson(const ResumeRecord& record);
// Fields that are missing or not text stay without a value.
ResumeRecord resumeFromJson(const nlohmann::json& object);

}  // namespace nimbrel
