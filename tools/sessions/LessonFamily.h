#pragma once
// The kinds of lesson the catalogue names in its `family` field.
#include <optional>
#include <string_view>

#include "tools/sessions/Scale.h"

namespace nimbrel::sessions {

enum class LessonFamily { Major, MajorPentatonic, MinorPentatonic, Blues, MajorModesInParallel };

// The catalogue's family text, whichever instrument's wording it uses
// ("Major Scale (High G)" and "Major Scale" are both the major scale).
std::optional<LessonFamily> lessonFamilyNamed(std::string_view family);

// The scale of a single-scale family; the modes lesson has seven.
Scale scaleOf(LessonFamily family);

// The backing-track style: "major", "minor", "blues" or "modal".
std::string_view backingStyleOf(LessonFamily family);

}  // namespace nimbrel::sessions
