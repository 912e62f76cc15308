/*
 * Plans a lesson's neck positions and refuses plans that cannot be shown. For a single scale it
 * builds one box per non-blue tone, adds blue notes, checks the fit, fills gaps near the nut with
 * an open position, and sorts the result. For the parallel modes it builds seven patterns from one
 * shared start fret and keeps them in mode order. Both work on pitch classes, so the root only
 * shifts the tones.
 */
#include "tools/sessions/PositionPlan.h"

#include <algorithm>
#include <tuple>

#include "tools/sessions/Pitch.h"

namespace nimbrel::sessions {

namespace {

// The span counts both end frets: with seven columns, frets 5 to 11 fit and 5 to 12 do not.
bool fitsTheNeck(const Shape& shape) {
  return lowestFret(shape) >= 0 && highestFret(shape) <= kHighestFret &&
         highestFret(shape) - lowestFret(shape) < kFretColumns;
}

// Zero means there is no system for this number of tones, and scalePositions turns it into a
// failure.
int notesPerStringFor(std::size_t toneCount) {
  switch (toneCount) {
    case 5: return 2;
    case 7: return 3;
    default: return 0;
  }
}

int lowestStringPitchClass(Instrument instrument) {
  return pitchClassOf(
      stringsOf(instrument)[static_cast<std::size_t>(rowsFromLowest(instrument).front())].fingeringPitch);
}

bool playsCell(const Shape& shape, const Cell& cell) {
  return std::any_of(shape.begin(), shape.end(),
                     [&](const Cell& c) { return c.row == cell.row && c.fret == cell.fret; });
}

PitchClassSet pitchClassesOf(const std::vector<Tone>& tones, int rootPitchClass) {
  PitchClassSet set;
  for (const Tone& t : tones) set.push_back(pitchClassOf(rootPitchClass + t.semitones));
  return set;
}

// The cells over the coverage frets that hold a tone and that no shape plays.
Shape uncoveredCells(Instrument instrument, const std::vector<Shape>& shapes, const PitchClassSet& tones) {
  Shape missing;
  for (int row = 0; row < static_cast<int>(stringsOf(instrument).size()); ++row) {
    const int open = stringsOf(instrument)[static_cast<std::size_t>(row)].fingeringPitch;
    for (int fret = kCoverageFirstFret; fret <= kCoverageLastFret; ++fret) {
      const Cell cell{row, fret};
      if (std::find(tones.begin(), tones.end(), pitchClassOf(open + fret)) == tones.end()) continue;
      if (std::none_of(shapes.begin(), shapes.end(), [&](const Shape& s) { return playsCell(s, cell); }))
        missing.push_back(cell);
    }
  }
  return missing;
}

}  // namespace

Result<std::vector<Shape>> scalePositions(Instrument instrument, const Scale& scale, int rootPitchClass) {
  const std::vector<Tone> fingered = boxTones(scale);
  const int perString = notesPerStringFor(fingered.size());
  if (perString == 0) return Result<std::vector<Shape>>::failure("no fingering system for " + scale.name);
  const PitchClassSet boxSet = pitchClassesOf(fingered, rootPitchClass);
  const int lowestOpen = lowestStringPitchClass(instrument);

  std::vector<Shape> shapes;
  for (const Tone& start : fingered) {
    // With a lowest string of class 4 and root 9, the root starts at fret 5 and the fifth (9 + 7 =
    // 16, class 4) at fret 0.
    const int startFret = semitonesUp(lowestOpen, rootPitchClass + start.semitones);
    Shape box = notesPerStringShape(instrument, boxSet, startFret, perString);
    // A start fret of 0 or more does not keep higher strings from needing negative frets. Starting
    // an octave higher adds 12 to every fret of the same pattern.
    if (lowestFret(box) < 0) box = notesPerStringShape(instrument, boxSet, startFret + kSemitonesPerOctave, perString);
    for (const Tone& t : scale.tones) {
      if (!t.blue) continue;
      // Runs before the fit check, because a blue note placed outside the span widens the box by a
      // fret.
      const int blue = pitchClassOf(rootPitchClass + t.semitones);
      // A blues box without its blue note would teach only the pentatonic.
      if (addInsideSpan(box, instrument, blue) == 0) addJustOutsideSpan(box, instrument, blue);
    }
    if (!fitsTheNeck(box))
      return Result<std::vector<Shape>>::failure("the " + scale.name + " box from degree " + start.label +
                                                 " does not fit the neck");
    shapes.push_back(std::move(box));
  }

  // Unlike boxSet this includes the blue notes, so they too must be covered on every string.
  const PitchClassSet scaleSet = pitchClassesOf(scale.tones, rootPitchClass);
  if (!uncoveredCells(instrument, shapes, scaleSet).empty()) {
    shapes.push_back(openPositionShape(instrument, scaleSet, kOpenPositionLastFret));
    // The open position reaches only fret 4, so a gap higher up remains and fails the plan.
    if (!uncoveredCells(instrument, shapes, scaleSet).empty())
      return Result<std::vector<Shape>>::failure("the " + scale.name + " positions leave notes uncovered");
  }

  // This order becomes the "Position 1 of n" numbering in titledShapes; boxes with the same lowest
  // fret are ordered by their highest.
  std::stable_sort(shapes.begin(), shapes.end(), [](const Shape& a, const Shape& b) {
    return std::tuple(lowestFret(a), highestFret(a)) < std::tuple(lowestFret(b), highestFret(b));
  });
  return Result<std::vector<Shape>>::success(std::move(shapes));
}

Result<std::vector<Shape>> parallelModePositions(Instrument instrument, int rootPitchClass) {
  const int rootFret = semitonesUp(lowestStringPitchClass(instrument), rootPitchClass);
  // All modes move together: if one does not fit at the first root fret, all seven are rebuilt
  // twelve frets up. The start fret suits each set, as every mode contains the root.
  for (const int startFret : {rootFret, rootFret + kSemitonesPerOctave}) {
    std::vector<Shape> shapes;
    for (int mode = 0; mode < kMajorModeCount; ++mode) {
      const PitchClassSet set = pitchClassesOf(majorMode(mode).tones, rootPitchClass);
      shapes.push_back(notesPerStringShape(instrument, set, startFret, 3));
    }
    if (std::all_of(shapes.begin(), shapes.end(), fitsTheNeck))
      return Result<std::vector<Shape>>::success(std::move(shapes));
  }
  return Result<std::vector<Shape>>::failure("the modes do not fit the neck on one root");
}

}  // namespace nimbrel::sessions
