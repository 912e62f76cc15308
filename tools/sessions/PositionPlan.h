#pragma once
// Which neck positions a lesson shows, as fingering shapes ordered from the nut up.
#include <vector>

#include "tools/common/Result.h"
#include "tools/sessions/Fingering.h"
#include "tools/sessions/Scale.h"

namespace nimbrel::sessions {

inline constexpr int kFretColumns = 7;
inline constexpr int kHighestFret = 17;
// Together a lesson's positions show every scale note on every string over these frets.
inline constexpr int kCoverageFirstFret = 1;
inline constexpr int kCoverageLastFret = 12;
inline constexpr int kOpenPositionLastFret = 4;

// One box per scale degree of the non-blue tones (two notes per string for
// five tones, three for seven), each at its lowest place on the neck that
// needs no fret below the nut; blue notes join inside each box's fret span,
// or a fret beyond it when the span holds none.
// When the boxes leave notes near the nut uncovered, the open position joins them.
Result<std::vector<Shape>> scalePositions(Instrument instrument, const Scale& scale, int rootPitchClass);

// The seven modes of the major scale on one root, in mode order, each as the
// three-notes-per-string pattern starting from the root on the lowest string,
// all at the same place on the neck.
Result<std::vector<Shape>> parallelModePositions(Instrument instrument, int rootPitchClass);

}  // namespace nimbrel::sessions
