#pragma once
// Where the fretboard's notes and string names go, per instrument and hand.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nimbrel {

struct InstrumentRecord {
  std::vector<double> x;             // fret columns 1 to 7
  std::vector<double> y;             // string rows 1 to n, in the order of the current settings
  std::vector<std::string> Letters;  // string names, row 1 first; never reordered
  std::vector<double> LettersY;      // the same list as y, so each name stays beside its string
};

using InstrumentTable = std::map<std::string, InstrumentRecord>;

// The instruments in the order their tables are built.
inline const std::vector<std::string> kInstrumentCodes{"Guitar", "Bass4", "Bass5", "Ukulele", "BariUke"};

inline const std::vector<double> kRightHandedColumns{155, 300, 437, 565, 685, 820, 945};
inline const std::vector<double> kRightHandedGuitarColumns{155, 300, 437, 565, 688, 820, 945};
inline const std::vector<double> kLeftHandedColumns{880, 760, 615, 495, 362, 225, 90};

inline const std::vector<double> kGuitarRows{227, 291, 360, 435, 502, 569};
inline const std::vector<double> kBass5Rows{222, 298, 392, 487, 568};
inline const std::vector<double> kFourStringRows{227, 350, 458, 565};

inline const std::vector<std::string> Letters4BariUke{"e", "b", "g", "d"};

// String names, row 1 first.
const std::vector<std::string>& lettersOf(const std::string& instrument);
// Row y values in normal order.
const std::vector<double>& rowsOf(const std::string& instrument);
// Fret column x values for the hand.
const std::vector<double>& columnsOf(const std::string& instrument, bool leftHanded);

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
