/*
 * Turns the cell codes of a neck position into MIDI pitches and those into a run up and back down.
 * markedNotes() does the conversion; markedPitches() gathers its results over a whole session, and
 * runOrder() takes such a list and keeps only the pitches.
 */
#include "session/PositionNotes.h"

#include <algorithm>

#include "session/FretMarks.h"

namespace nimbrel {

namespace {

bool isNoteCode(const std::string& code) { return code == "N" || code == "B" || code == "O" || code == "R"; }

}  // namespace

std::vector<MarkedNote> markedNotes(const SessionPosition& position, Instrument instrument) {
  std::vector<MarkedNote> notes;
  const auto firstFret = firstFretOf(position.necklocation);
  if (!firstFret) return notes;
  const auto strings = factsOf(instrument).strings;
  // The smaller count bounds the index into both the position's rows and the instrument's strings.
  const std::size_t rows = std::min(position.rows.size(), strings.size());
  for (std::size_t row = 0; row < rows; ++row) {
    for (std::size_t column = 0; column < static_cast<std::size_t>(kFretColumns); ++column) {
      if (!isNoteCode(position.rows[row].codes[column])) continue;
      // A string sounding 40 with first fret 5 gives 40 + 5 + 2 = 47 in column 2.
      notes.push_back({row, column, strings[row].soundingPitch + *firstFret + static_cast<int>(column)});
    }
  }
  return notes;
}

std::set<int> markedPitches(Instrument instrument, const SessionFile& session) {
  std::set<int> pitches;
  for (const SessionPosition& position : session.positions) {
    for (const MarkedNote& note : markedNotes(position, instrument)) pitches.insert(note.midi);
  }
  return pitches;
}

std::vector<int> runOrder(const std::vector<MarkedNote>& notes) {
  std::vector<int> up;
  up.reserve(notes.size());
  for (const MarkedNote& note : notes) up.push_back(note.midi);
  std::sort(up.begin(), up.end());
  // unique() drops only equal neighbours, hence the sort before it; one pitch may be marked on two
  // strings.
  up.erase(std::unique(up.begin(), up.end()), up.end());
  std::vector<int> run = up;
  // Starting one past rbegin() skips the top note. An empty list has no such place, hence the size
  // check.
  if (up.size() > 1) run.insert(run.end(), up.rbegin() + 1, up.rend());
  return run;
}

}  // namespace nimbrel
