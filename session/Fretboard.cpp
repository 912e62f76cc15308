/*
 * Draws a lesson position on the fretboard and remembers which marker shows which note. build()
 * creates the fixed images and fills the coordinate tables, after which drawPosition() can place
 * the notes, the fret marks and the title. Notes that have a pitch go into two parallel lists with
 * their images, where pulse() and light() find them again. Each redraw empties these lists
 * together with the note groups. release() ends the work by taking the groups out of the scene.
 */
#include "session/Fretboard.h"

#include "engine/input/Tappable.h"
#include "session/FretMarks.h"

namespace nimbrel {

namespace {
constexpr double kNoteSize = 51;
constexpr double kRootTargetScale = 0.7;
constexpr double kTitleLeft = 30;
// Larger than a lit note, 51 * 1.15 = 58.65, so the halo reaches past the marker.
constexpr double kHaloSize = 75;
constexpr double kPulseScale = 1.3;
constexpr double kPulseMs = 120;
constexpr double kLitScale = 1.15;
}  // namespace

// The three groups exist from the start without a parent, so they can be cleared or filled before
// drawPosition() puts them into a view.
Fretboard::Fretboard(AppState& app)
    : noteSheetGroup(std::make_shared<engine::Group>()),
      litGroup(std::make_shared<engine::Group>()),
      wrongGroup(std::make_shared<engine::Group>()),
      app_(app) {
  noteSheetGroup->setName("noteSheetGroup");
  litGroup->setName("litGroup");
  wrongGroup->setName("wrongGroup");
}

void Fretboard::build(engine::Group& view) {
  const auto& d = app_.engine.display();
  const std::string& img = app_.imgDir;
  noteinfo = d.newImage(&view, img + "noteinfo.png", 914, 76);
  noteinfo->setName("noteinfo");
  noteinfo->x = 521;
  noteinfo->y = 642;

  neckShaded = d.newImage(&view, img + "neck.png", 1024, 143);
  neckShaded->setName("neckShaded");
  neckShaded->x = 513;
  neckShaded->y = 119;

  neck = d.newImage(&view, img + "neckshaded.png", 1024, 143);
  neck->setName("neck");
  neck->x = 513;
  neck->y = 119;
  // Both neck images lie at the same place; the mask limits the upper one to a part, and
  // drawPosition() moves that part with the fret.
  d.setMask(*neck, img + "neckmask@2.png", 1024, 143);

  DesignLetterNoteTables(view);

  const auto letters = lettersOf(app_.SelectedInstrument);
  const std::size_t strings = letters.empty() ? 6 : letters.size();
  fretsBackground = d.newImage(&view, img + "strings" + std::to_string(strings) + ".png", 947, 359);
  fretsBackground->setName("fretsBackground");
  fretsBackground->x = app_.settings.LeftHanded ? kStringsXLeft : kStringsXRight;
  fretsBackground->y = kStringsY;

  // Created after the strings and before the notes are inserted, so the marks lie between the two.
  fretMarks = d.newGroup(&view);
  fretMarks->setName("fretMarks");
}

void Fretboard::createRootTarget() {
  rootTarget = app_.engine.display().newImage(&app_.engine.stage().overlay(), app_.imgDir + "targetroot.png", 164, 164);
  rootTarget->setName("rootTarget");
  rootTarget->xScale = rootTarget->yScale = kRootTargetScale;
  // Nowhere to stand until the first root note is drawn.
  rootTarget->visible = false;
}

void Fretboard::DesignLetterNoteTables(engine::Group& view) {
  const bool left = app_.settings.LeftHanded;
  const bool flip = app_.settings.FlipStrings;
  // build() first calls this before the strings image exists, hence the test; a later call moves
  // the image to the side of the current hand.
  if (fretsBackground) fretsBackground->x = left ? kStringsXLeft : kStringsXRight;
  for (const Instrument instrument : kFretboardInstruments) {
    const auto rows = orderedRows(rowsOf(instrument), left, flip);
    // The same rows serve the notes and the letters, which keeps each letter level with its string
    // when the order is flipped.
    LoadInstrumentData(instrument, columnsOf(instrument, left), rows, lettersOf(instrument), rows);
  }
  LoadInstrumentLetters(app_.SelectedInstrument, view);
}

void Fretboard::LoadInstrumentData(Instrument instrument, std::vector<double> x, std::vector<double> y,
                                   std::vector<std::string> Letters, std::vector<double> LettersY) {
  InstrumentData[instrument] = {std::move(x), std::move(y), std::move(Letters), std::move(LettersY)};
}

void Fretboard::LoadInstrumentLetters(Instrument instrument, engine::Group& view) {
  // Without this the letters of an earlier call would stay on the screen with the new ones.
  if (LettersGroup) {
    LettersGroup->clear();
    LettersGroup->removeSelf();
  }
  LettersGroup = app_.engine.display().newGroup(&view);
  LettersGroup->setName("LettersGroup");
  auto it = InstrumentData.find(instrument);
  if (it == InstrumentData.end()) return;
  const double x = app_.settings.LeftHanded ? kLettersXLeft : kLettersXRight;
  const auto& record = it->second;
  for (std::size_t i = 0; i < record.Letters.size() && i < record.LettersY.size(); ++i) {
    auto letter = app_.engine.display().newImage(LettersGroup.get(),
                                                 app_.imgDir + "letter_" + record.Letters[i] + ".png", 50, 50);
    letter->setName("letter_" + record.Letters[i]);
    letter->x = x;
    letter->y = record.LettersY[i];
  }
}

const InstrumentRecord* Fretboard::selected() const {
  auto it = InstrumentData.find(app_.SelectedInstrument);
  return it != InstrumentData.end() ? &it->second : nullptr;
}

void Fretboard::drawPosition(const std::vector<SessionPosition>& positions, int position, engine::Group& view) {
  // Runs before the range check, so a position out of range leaves no notes behind. Positions
  // count from 1.
  clearNotes();
  if (position < 1 || position > static_cast<int>(positions.size())) return;
  const SessionPosition& p = positions[static_cast<std::size_t>(position - 1)];
  const std::string necklocation = p.necklocation.empty() ? "0" : p.necklocation;

  const bool left = app_.settings.LeftHanded;
  if (neck && neckShaded) {
    // The turn is made only from the opposite state, so a redraw does not add another 180 degrees.
    if (left && neck->rotation == 0) {
      neck->rotation += 180;
      neckShaded->rotation += 180;
    } else if (!left && neck->rotation == 180) {
      neck->rotation -= 180;
      neckShaded->rotation -= 180;
    }
    // Without an offset the mask stays where the last position put it.
    if (auto offset = neckMaskOffset(p.necklocation); offset && neck->mask) neck->mask->x = *offset;
  }

  if (const InstrumentRecord* record = selected()) {
    // Rows beyond the instrument's strings have nowhere to go.
    const std::size_t rows = std::min(p.rows.size(), record->y.size());
    if (rows > 0 && setTitleText) setTitleText("Fret " + necklocation + " - " + p.title, kTitleLeft);
    const std::vector<MarkedNote> pitched = markedNotes(p, app_.SelectedInstrument);
    for (std::size_t i = 0; i < rows; ++i) {
      for (std::size_t k = 0; k < static_cast<std::size_t>(kFretColumns) && k < record->x.size(); ++k) {
        auto image = drawNote(p.rows[i].codes[k], p.rows[i].labels[k], record->x[k], record->y[i]);
        if (!image) continue;
        // A position whose fret is no number shows its notes but sounds none.
        for (const MarkedNote& note : pitched) {
          if (note.row != i || note.column != k) continue;
          // Both lists must grow together: one index names a note and its marker.
          shownNotes_.push_back(note);
          shownMarkers_.push_back(image);
          makeTappable(*image, note);
        }
      }
    }
  }
  drawMarks(p.necklocation);
  // The order of insertion is the order of drawing: halos under the notes, wrong marks above them.
  view.insert(litGroup);
  view.insert(noteSheetGroup);  // on top of the scene
  view.insert(wrongGroup);
}

void Fretboard::makeTappable(engine::Image& image, const MarkedNote& note) {
  // The note is captured by value because the handler outlives the drawing loop. onNoteTapped is
  // looked up at the tap, so it may be set after the notes are drawn.
  engine::makeTappable(image, {[this, note] {
                                 if (onNoteTapped) onNoteTapped(note);
                               },
                               nullptr});
}

std::shared_ptr<engine::Image> Fretboard::markerOf(const MarkedNote& note) const {
  for (std::size_t i = 0; i < shownNotes_.size(); ++i) {
    // Compared by cell rather than by pitch, since one pitch can lie on two strings.
    if (shownNotes_[i].row == note.row && shownNotes_[i].column == note.column) return shownMarkers_[i];
  }
  return nullptr;
}

void Fretboard::pulse(const MarkedNote& note) {
  auto marker = markerOf(note);
  if (!marker) return;
  const double rest = marker->xScale;
  engine::Tweens& tweens = app_.engine.tweens();
  // The notes may be cleared before the marker has finished growing; if it is gone by then, the
  // way back is skipped.
  std::weak_ptr<engine::Image> weak = marker;
  tweens.to(marker, {.to = {.xScale = kPulseScale, .yScale = kPulseScale},
                     .durationMs = kPulseMs,
                     .easing = engine::Easing::OutQuad,
                     .onComplete = [&tweens, weak, rest] {
                       if (auto m = weak.lock())
                         tweens.to(m, {.to = {.xScale = rest, .yScale = rest},
                                       .durationMs = kPulseMs,
                                       .easing = engine::Easing::InQuad});
                     }});
}

void Fretboard::light(int midi, bool lit) {
  for (std::size_t i = 0; i < shownNotes_.size(); ++i) {
    if (shownNotes_[i].midi != midi) continue;
    auto& marker = *shownMarkers_[i];
    marker.xScale = marker.yScale = lit ? kLitScale : 1;
  }
  if (!lit) {
    // Backwards, because a removal shifts the entries after it; testing before the decrement ends
    // the unsigned count at 0.
    for (std::size_t i = litGroup->size(); i-- > 0;) {
      if (litGroup->at(i)->name() == "noteLit" + std::to_string(midi)) litGroup->remove(litGroup->at(i).get());
    }
    return;
  }
  for (std::size_t i = 0; i < shownNotes_.size(); ++i) {
    if (shownNotes_[i].midi != midi) continue;
    auto halo = app_.engine.display().newImage(litGroup.get(), app_.imgDir + "notelit.png", kHaloSize, kHaloSize);
    halo->setName("noteLit" + std::to_string(midi));
    halo->x = shownMarkers_[i]->x;
    halo->y = shownMarkers_[i]->y;
  }
}

void Fretboard::drawMarks(const std::string& necklocation) {
  if (!fretMarks) return;
  const InstrumentRecord* record = selected();
  const auto firstFret = firstFretOf(necklocation);
  if (!record || !firstFret) {
    // A fret that is no number names no column.
    fretMarks->clear();
    return;
  }
  const double stringsX = fretsBackground ? fretsBackground->x : kStringsXRight;
  drawFretMarks(app_.engine.display(), *fretMarks, app_.SelectedInstrument, {*record, stringsX, *firstFret});
}

std::shared_ptr<engine::Image> Fretboard::drawNote(const std::string& code, const std::string& label, double x,
                                                   double y) {
  std::string file;
  // These four codes are also the ones cellPitch() takes for notes, so a new code has to be added
  // in both places.
  if (code == "N")
    file = "note.png";
  else if (code == "B")
    file = "noteblues.png";
  else if (code == "O")
    file = "noteoctive.png";
  else if (code == "R")
    file = "noteroot.png";
  else
    return nullptr;

  const auto& d = app_.engine.display();
  auto note = d.newImage(noteSheetGroup.get(), app_.imgDir + file, kNoteSize, kNoteSize);
  note->x = x;
  note->y = y;
  note->alpha = 1;
  // With several roots in a position the target ends on the last one drawn.
  if (code == "R" && rootTarget) {
    rootTarget->x = x;
    rootTarget->y = y;
    rootTarget->xScale = rootTarget->yScale = kRootTargetScale;
    rootTarget->visible = true;
  }
  if (app_.settings.ShowIntervals && !label.empty()) {
    // The size counts bytes: "5" is drawn at 32 and moved 10 to the left, "b3" at 29 and moved 13.
    const bool oneByte = label.size() == 1;
    auto text = d.newText(noteSheetGroup.get(), label, engine::fonts::SystemBold, oneByte ? 32 : 29);
    text->color = engine::Color::white();
    text->anchorX = 0;
    text->anchorY = 0;
    text->x = x - (oneByte ? 10 : 13);
    text->y = y - 17;
  }
  return note;
}

void Fretboard::clearNotes() {
  shownNotes_.clear();
  shownMarkers_.clear();
  litGroup->clear();
  wrongGroup->clear();
  while (noteSheetGroup->size() > 0) noteSheetGroup->remove(noteSheetGroup->at(noteSheetGroup->size() - 1).get());
}

void Fretboard::startRotation() {
  // One degree a call, so 360 calls make a full turn.
  if (rootTarget) rootTarget->rotation += 1;
}

void Fretboard::release() {
  clearNotes();
  noteSheetGroup->removeSelf();
  litGroup->removeSelf();
  wrongGroup->removeSelf();
  // The target hangs in the stage's overlay, not in the scene's view, so it has to be removed
  // separately. After the reset drawNote() and startRotation() pass it over.
  if (rootTarget) rootTarget->removeSelf();
  rootTarget.reset();
}

}  // namespace nimbrel
