// The marks listen mode puts on the fretboard.
#include "session/Fretboard.h"
#include "session/WrongNotePlace.h"

namespace nimbrel {

namespace {
constexpr double kHaloSize = 75;
constexpr double kWrongSize = 51;
constexpr double kWrongShowMs = 250;
constexpr double kWrongFadeMs = 450;
constexpr const char* kNextPrefix = "noteNext";
constexpr const char* kHeardPrefix = "noteHeard";
constexpr const char* kMissedPrefix = "noteMissed";
}  // namespace

void Fretboard::removeFrom(engine::Group& group, const std::string& prefix) {
  // Runs from the last child to the first: a removal shifts the children behind it, so a forward
  // walk would skip one.
  for (std::size_t i = group.size(); i-- > 0;) {
    // With position 0, rfind can match only at the start of the name, so this is a prefix test:
    // "noteHeard" takes "noteHeard64" too.
    if (group.at(i)->name().rfind(prefix, 0) == 0) group.remove(group.at(i).get());
  }
}

void Fretboard::haloUnder(int midi, const std::string& name, const std::string& file) {
  // A pitch can lie on several strings, and each of its markers gets a halo. The shared index
  // relies on shownMarkers_ running in step with shownNotes_.
  for (std::size_t i = 0; i < shownNotes_.size(); ++i) {
    if (shownNotes_[i].midi != midi) continue;
    auto halo = app_.engine.display().newImage(litGroup.get(), app_.imgDir + file, kHaloSize, kHaloSize);
    halo->setName(name);
    halo->x = shownMarkers_[i]->x;
    halo->y = shownMarkers_[i]->y;
  }
}

void Fretboard::markNext(int midi) {
  removeFrom(*litGroup, kNextPrefix);
  haloUnder(midi, kNextPrefix + std::to_string(midi), "notenext.png");
}

void Fretboard::markHeard(int midi) {
  removeFrom(*litGroup, kNextPrefix);
  // The pitch's earlier ring goes first, or hearing it again would stack a second one.
  removeFrom(*litGroup, kHeardPrefix + std::to_string(midi));
  haloUnder(midi, kHeardPrefix + std::to_string(midi), "noteheard.png");
}

void Fretboard::markMissed(int midi) {
  removeFrom(*litGroup, kNextPrefix);
  removeFrom(*litGroup, kMissedPrefix + std::to_string(midi));
  haloUnder(midi, kMissedPrefix + std::to_string(midi), "notemissed.png");
}

void Fretboard::flashWrong(int midi, std::optional<int> expected) {
  const InstrumentRecord* record = selected();
  // Two columns are the least that give a spacing for a place outside the board.
  if (!record || record->x.size() < 2 || record->y.empty()) return;
  const int columns = std::min(kFretColumns, static_cast<int>(record->x.size()));
  const auto place = wrongNotePlace(shownNotes_, midi, expected, columns);
  if (!place || place->row >= static_cast<int>(record->y.size())) return;
  const auto& x = record->x;
  double at = 0;
  if (place->column < 0) {
    // One spacing beyond the first column, whichever way the columns run: with 880 and 760 it is
    // 880 - (760 - 880) = 1000.
    at = x[0] - (x[1] - x[0]);
  } else if (place->column >= columns) {
    at = x[columns - 1] + (x[columns - 1] - x[columns - 2]);
  } else {
    at = x[static_cast<std::size_t>(place->column)];
  }
  auto mark = app_.engine.display().newImage(wrongGroup.get(), app_.imgDir + "notewrong.png", kWrongSize, kWrongSize);
  mark->setName("noteWrong" + std::to_string(midi));
  mark->x = at;
  mark->y = record->y[static_cast<std::size_t>(place->row)];
  // Held weakly, so the callback does not keep the image alive by itself.
  std::weak_ptr<engine::Image> weak = mark;
  app_.engine.tweens().to(
      mark, {.to = {.alpha = 0}, .durationMs = kWrongFadeMs, .delayMs = kWrongShowMs, .onComplete = [weak] {
               if (auto m = weak.lock()) m->removeSelf();
             }});
}

void Fretboard::clearListenMarks(bool keepHeard) {
  removeFrom(*litGroup, kNextPrefix);
  // keepHeard spares the missed rings along with the heard ones.
  if (!keepHeard) {
    removeFrom(*litGroup, kHeardPrefix);
    removeFrom(*litGroup, kMissedPrefix);
  }
  wrongGroup->clear();
}

}  // namespace nimbrel
