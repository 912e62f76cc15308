#pragma once
#include <optional>
#include <string>
#include <vector>

namespace nimbrel {

// One catalogue row as the query returns it; every field holds the column's text.
struct LessonRecord {
  std::string Appid;
  std::string InstrumentType;
  std::string LessonType;
  std::string Description;
  std::string AddedDate;
  bool operator==(const LessonRecord&) const = default;
};

// The rows of a query in query order, or nothing when the query failed
// (which is not the same as an empty list).
using LessonQueryResult = std::optional<std::vector<LessonRecord>>;

}  // namespace nimbrel
