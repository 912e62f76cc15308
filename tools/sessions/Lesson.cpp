/*
 * Turns one seed entry into a lesson ready to be written. The family and key texts are resolved
 * first, then the family decides how shapes are planned and titled, and each shape's cells are
 * marked against the scale it was built from. The first failure ends the work and is reported with
 * the lesson's description in front, so no partial lesson is returned.
 */
#include "tools/sessions/Lesson.h"

#include "tools/sessions/LessonFamily.h"
#include "tools/sessions/Pitch.h"
#include "tools/sessions/PositionPlan.h"

namespace nimbrel::sessions {

namespace {

struct TitledShape {
  std::string title;
  Scale scale;
  Shape shape;
};

// Pairs each shape with its own scale, since the modes lesson changes scale from position to
// position while other families share one.
Result<std::vector<TitledShape>> titledShapes(Instrument instrument, LessonFamily family, int root) {
  std::vector<TitledShape> titled;
  if (family == LessonFamily::MajorModesInParallel) {
    auto shapes = parallelModePositions(instrument, root);
    if (!shapes.ok()) return Result<std::vector<TitledShape>>::failure(shapes.error());
    for (int mode = 0; mode < kMajorModeCount; ++mode) {
      Scale scale = majorMode(mode);
      // The mode number can index the shapes because parallelModePositions returns them unsorted,
      // in mode order.
      titled.push_back({scale.name, scale, shapes.value()[static_cast<std::size_t>(mode)]});
    }
    return Result<std::vector<TitledShape>>::success(std::move(titled));
  }
  const Scale scale = scaleOf(family);
  auto shapes = scalePositions(instrument, scale, root);
  if (!shapes.ok()) return Result<std::vector<TitledShape>>::failure(shapes.error());
  const std::size_t count = shapes.value().size();
  for (std::size_t i = 0; i < count; ++i) {
    titled.push_back({"Position " + std::to_string(i + 1) + " of " + std::to_string(count), scale, shapes.value()[i]});
  }
  return Result<std::vector<TitledShape>>::success(std::move(titled));
}

}  // namespace

Result<Lesson> lessonFor(const SeedEntry& entry) {
  const std::string name = entry.Description;
  const Instrument instrument = entry.InstrumentType;
  // Must precede the planning, which takes the first element of rowsFromLowest and would have none
  // without strings.
  if (stringsOf(instrument).empty()) {
    return Result<Lesson>::failure(name + ": no strings to finger on " + std::string(codeOf(instrument)));
  }
  const auto family = lessonFamilyNamed(entry.family);
  if (!family) return Result<Lesson>::failure(name + ": unknown family " + entry.family);
  const auto root = pitchClassOfKey(entry.key);
  if (!root) return Result<Lesson>::failure(name + ": unknown key " + entry.key);

  auto shapes = titledShapes(instrument, *family, *root);
  if (!shapes.ok()) return Result<Lesson>::failure(name + ": " + shapes.error());

  // Root 1 in the Blues family gives "backing_cs_blues.ogg"; all positions of a lesson share the
  // one track.
  const std::string musicfile =
      "backing_" + std::string(backingTrackPitchName(*root)) + "_" + std::string(backingStyleOf(*family)) + ".ogg";
  Lesson lesson{entry.Description, entry.Appid, static_cast<int>(stringsOf(instrument).size()), {}};
  for (auto& [title, scale, shape] : shapes.value()) {
    auto cells = markCells(shape, instrument, scale, *root);
    if (!cells.ok()) return Result<Lesson>::failure(name + ", " + title + ": " + cells.error());
    lesson.positions.push_back({lowestFret(shape), title, musicfile, std::move(cells.value())});
  }
  return Result<Lesson>::success(std::move(lesson));
}

}  // namespace nimbrel::sessions
