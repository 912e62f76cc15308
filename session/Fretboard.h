#pragma once
// The two pictures of the instrument on the practice screen: the neck
// overview with its window at the position's fret, and the fretboard with the
// notes of the current position, their labels, the root target and the
// string names. Its operations follow the current hand, string order and
// label settings.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppState.h"
#include "session/InstrumentData.h"
#include "session/SessionFile.h"

namespace nimbrel {

class Fretboard {
 public:
  explicit Fretboard(AppState& app);

  // Where drawing a position writes its title line ("Fret 5 - Position 2").
  std::function<void(const std::string& text, double left)> setTitleText;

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
  void drawNote(const std::string& code, const std::string& label, double x, double y);
  void clearNotes();
  // One degree more on the root target; called every frame.
  void startRotation();
  // Takes the notes and the root target off the screen for good.
  void release();

  InstrumentTable InstrumentData;
  std::shared_ptr<engine::Group> noteSheetGroup;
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
  AppState& app_;
};

}  // namespace nimbrel
