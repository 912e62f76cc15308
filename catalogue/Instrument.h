#pragma once
// The instruments of the app, and the all-instruments view, with what every
// part of the app knows about each of them in one table (Instrument.cpp).
// Text becomes an Instrument only where it comes in: catalogue rows, list
// widget fields and the script driver; it goes out as the code.
#include <iosfwd>
#include <optional>
#include <span>
#include <string_view>

namespace nimbrel {

// `Main` is the view of all instruments (the lessons window's "All" view and
// its catalogue query); no lesson is ever stored under it.
enum class Instrument { Main, Bass4, Bass5, Guitar, Ukulele, BariUke };

// One string of the instrument.
struct OpenString {
  std::string_view letter;  // the name shown beside the string
  int soundingPitch;        // MIDI note of the open string as it sounds
  // The open string as the fingering treats it: the re-entrant ukulele g
  // string is fingered as if it were the low g below the c string.
  int fingeringPitch;
};

// The main menu's way into the instrument's lessons window.
struct MenuPicker {
  std::string_view name;      // the tappable object
  std::string_view image;     // in the image folder
  std::string_view timerKey;  // the key of its deferred action
};

// A fret that carries an inlay on the instrument's fingerboard, and how many dots.
struct Inlay {
  int fret;
  int dots;
};

struct InstrumentFacts {
  Instrument instrument;
  std::string_view code;                // the text that stands for it in the catalogue and the lists
  std::string_view caption;             // its entry in the "All" view; empty when it has none
  std::span<const OpenString> strings;  // row 1 of the fretboard first
  std::span<const double> rows;         // fretboard y of rows 1 to n, in normal order
  std::span<const double> columns;      // fretboard x of fret columns 1 to 7, right-handed
  std::span<const Inlay> inlays;        // in fret order
  std::optional<MenuPicker> picker;
};

// Every instrument once, in the order of the enum.
std::span<const InstrumentFacts> instrumentTable();
const InstrumentFacts& factsOf(Instrument instrument);
std::string_view codeOf(Instrument instrument);

// Any of the six codes exactly as written, Main's included; nothing for other text.
std::optional<Instrument> instrumentFromCode(std::string_view code);
// The codes a lesson can be stored under: as above without Main's.
std::optional<Instrument> storedInstrumentFromCode(std::string_view code);

// Writes the code (for test messages and logs).
std::ostream& operator<<(std::ostream& out, Instrument instrument);

}  // namespace nimbrel
