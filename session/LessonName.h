#pragma once
// The name of the lesson in the practice screen's top bar ("C Blues · Guitar"),
// fitted into the room between the title line and the loop countdown.
#include <optional>
#include <string>

#include "catalogue/Instrument.h"
#include "catalogue/SqliteInterface.h"
#include "engine/display/Shapes.h"

namespace nimbrel {

// What the name is made of: the lesson's description, and the instrument's
// caption (its code when it has none), left out when the description
// already begins with it.
struct LessonNameParts {
  std::string description;
  std::string instrument;
};
LessonNameParts lessonNameOf(const std::string& description, Instrument instrument);

// The catalogue description of lesson `id`; nothing when the catalogue has no such row.
std::optional<std::string> catalogueDescription(const SqliteInterface& catalogue, const std::string& id);

inline constexpr double kLessonNameSize = 24;
inline constexpr double kLessonNameSmallest = 14;

// Sets `name` to "description · instrument" at the largest size from
// kLessonNameSize down to kLessonNameSmallest that fits between `left` and
// `right`; when even the smallest does not fit, the description is cut with
// an ellipsis and the instrument stays whole.
void fitLessonName(engine::Text& name, const LessonNameParts& parts, double left, double right);

inline constexpr double kTitleLineTwoLinesSize = 18;

// Sets `line` at the largest size from kLessonNameSize down to
// kLessonNameSmallest that fits between `left` and `right`; when even the
// smallest does not fit, it is wrapped on two lines (from
// kTitleLineTwoLinesSize down to kLessonNameSmallest) as wide as the room,
// and when those do not hold it, its end is cut with an ellipsis.
void fitTitleLine(engine::Text& line, const std::string& text, double left, double right);

}  // namespace nimbrel
