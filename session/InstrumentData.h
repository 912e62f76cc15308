#pragma once
// Where the fretboard's notes and string names go, per instrument and hand.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/Instrument.h"

namespace nimbrel {

struct InstrumentRecord {
  std::vector<double> x;             // fret columns 1 to 7
  std::vector<double> y;             // string rows 1 to n, in the order of the current settings
  std::vector<std::string> Letters;  // string names, row 1 first; never reordered
  std::vector<double> LettersY;      // the same list as y, so each name stays beside its string
};

using InstrumentTable = std::map<Instrument, InstrumentRecord>;

// The instruments in the order their tables are built.
inline constexpr std::array<Instrument, 5> kFretboardInstruments{
    Instrument::Guitar, Instrument::Bass4, Instrument::Bass5, Instrument::Ukulele, Instrument::BariUke};

inline const std::vector<double> kLeftHandedColumns{880, 760, 615, 495, 362, 225, 90};

// String names, row 1 first; none for Main.
std::vector<std::string> lettersOf(Instrument instrument);
// Row y values in normal order.
std::vector<double> rowsOf(Instrument instrument);
// Fret column x values for the hand.
std::vector<double> columnsOf(Instrument instrument, bool leftHanded);

inline const std::vector<std::string> Letters4BariUke = lettersOf(Instrument::BariUke);

// The row list in normal order when LeftHanded and FlipStrings are both off
// or both on, reversed when exactly one of them is on.
std::vector<double> orderedRows(const std::vector<double>& rows, bool leftHanded, bool flipStrings);

inline constexpr double kLettersXRight = 45;
inline constexpr double kLettersXLeft = 990;
inline constexpr double kStringsXRight = 550;
inline constexpr double kStringsXLeft = 477;
inline constexpr double kStringsY = 400;

// The mask offset that puts the neck overview's window at a necklocation:
// 0 to 24 from the table, -1 to -24 as their absolute value, -25 as written;
// nothing (leave the offset) for any other value or for text that is no
// whole number. Empty text counts as 0.
std::optional<double> neckMaskOffset(const std::string& necklocation);

}  // namespace nimbrel
