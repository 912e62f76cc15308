#pragma once
// The two pictures of the instrument on the practice screen: the neck
// overview with its window at the position's fret, and the fretboard with the
// notes of the current position, their labels, the root target and the
// string names. Its operations follow the current hand, string order and
// label settings.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppState.h"
#include "session/InstrumentData.h"
#include "session/PositionNotes.h"
#include "session/SessionFile.h"

namespace nimbrel {

class Fretboard {
 public:
  explicit Fretboard(AppState& app);

  // Where drawing a position writes its title line ("Fret 5 - Position 2").
  std::function<void(const std::string& text, double left)> setTitleText;
  // A touch on a note of the position on screen.
  std::function<void(const MarkedNote& note)> onNoteTapped;

  // Builds, in this order: noteinfo, neckShaded, neck (masked), the string
  // names, fretsBackground, fretMarks.
  void build(engine::Group& view);
  // The root target lies above the whole scene (in the overlay), below windows.
  void createRootTarget();

  void DesignLetterNoteTables(engine::Group& view);
  void LoadInstrumentData(Instrument instrument, std::vector<double> x, std::vector<double> y,
                          std::vector<std::string> Letters, std::vector<double> LettersY);
  void LoadInstrumentLetters(Instrument instrument, engine::Group& view);
  void drawPosition(const std::vector<SessionPosition>& positions, int position, engine::Group& view);
  // The note's image, or nothing for a code that is no note.
  std::shared_ptr<engine::Image> drawNote(const std::string& code, const std::string& label, double x, double y);
  void clearNotes();
  // The notes of the position on screen, with the pitches they sound.
  const std::vector<MarkedNote>& shownNotes() const { return shownNotes_; }
  // A short swell of the note's marker, the answer to a touch.
  void pulse(const MarkedNote& note);
  // Lights every marker of the pitch with a halo, or puts them out.
  void light(int midi, bool lit);
  // Listen mode's marks: a glow on every marker of the note expected next
  // (the last one goes), a green ring on those of a note heard right, and a
  // red mark that flashes where a wrong note would be played in this
  // position, near the expected note (at the edge when it is outside).
  void markNext(int midi);
  void markHeard(int midi);
  // A grey ring: the note was passed over, the player went on past it.
  void markMissed(int midi);
  void flashWrong(int midi, std::optional<int> expected);
  // Takes them all off, or all but the green rings.
  void clearListenMarks(bool keepHeard = false);
  // One degree more on the root target; called every frame.
  void startRotation();
  // Takes the notes and the root target off the screen for good.
  void release();

  InstrumentTable InstrumentData;
  std::shared_ptr<engine::Group> noteSheetGroup;
  // The halos of lit notes, under the notes.
  std::shared_ptr<engine::Group> litGroup;
  // Listen mode's wrong notes, over the notes.
  std::shared_ptr<engine::Group> wrongGroup;
  std::shared_ptr<engine::Group> LettersGroup;
  std::shared_ptr<engine::Image> noteinfo;
  std::shared_ptr<engine::Image> neckShaded;
  std::shared_ptr<engine::Image> neck;
  std::shared_ptr<engine::Image> fretsBackground;
  // Fret numbers, nut and inlays of the position on screen.
  std::shared_ptr<engine::Group> fretMarks;
  std::shared_ptr<engine::Image> rootTarget;

 private:
  const InstrumentRecord* selected() const;
  void drawMarks(const std::string& necklocation);
  void makeTappable(engine::Image& image, const MarkedNote& note);
  std::shared_ptr<engine::Image> markerOf(const MarkedNote& note) const;
  void haloUnder(int midi, const std::string& name, const std::string& file);
  void removeFrom(engine::Group& group, const std::string& prefix);

  AppState& app_;
  std::vector<MarkedNote> shownNotes_;
  std::vector<std::shared_ptr<engine::Image>> shownMarkers_;  // beside shownNotes_
};

}  // namespace nimbrel
