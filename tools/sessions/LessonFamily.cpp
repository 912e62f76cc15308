/*
 * Maps the catalogue's family text to a lesson family, and a family to its scale and backing
 * style. Several wordings lead to one family, so later steps depend on the enum and not on the
 * text.
 */
#include "tools/sessions/LessonFamily.h"

#include <array>
#include <utility>

namespace nimbrel::sessions {

// The match is exact, including case and spacing; other text gives nullopt, which lessonFor
// reports as a failure.
std::optional<LessonFamily> lessonFamilyNamed(std::string_view family) {
  static constexpr std::array<std::pair<std::string_view, LessonFamily>, 10> names{{
      {"Major", LessonFamily::Major},
      {"Major Scale", LessonFamily::Major},
      {"Major Scale (High G)", LessonFamily::Major},
      {"Major Pentatonic", LessonFamily::MajorPentatonic},
      {"Major Pentatonic Scale (High G)", LessonFamily::MajorPentatonic},
      {"Minor Pentatonic", LessonFamily::MinorPentatonic},
      {"Minor Pentatonic Scale (High G)", LessonFamily::MinorPentatonic},
      {"Blues", LessonFamily::Blues},
      {"Minor Blues", LessonFamily::Blues},
      {"Major Modes in Parallel", LessonFamily::MajorModesInParallel},
  }};
  for (const auto& [name, value] : names) {
    if (name == family) return value;
  }
  return std::nullopt;
}

Scale scaleOf(LessonFamily family) {
  switch (family) {
    case LessonFamily::Major: return majorScale();
    case LessonFamily::MajorPentatonic: return majorPentatonic();
    case LessonFamily::MinorPentatonic: return minorPentatonic();
    case LessonFamily::Blues: return bluesScale();
    // This family has no single scale, so it falls through to the first mode, Ionian. titledShapes
    // handles it before calling scaleOf and does not use this result.
    case LessonFamily::MajorModesInParallel: break;
  }
  return majorMode(0);
}

std::string_view backingStyleOf(LessonFamily family) {
  switch (family) {
    case LessonFamily::Major:
    case LessonFamily::MajorPentatonic: return "major";
    case LessonFamily::MinorPentatonic: return "minor";
    case LessonFamily::Blues: return "blues";
    case LessonFamily::MajorModesInParallel: return "modal";
  }
  return "major";
}

}  // namespace nimbrel::sessions
