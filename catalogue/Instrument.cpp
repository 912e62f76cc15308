/*
 * Answers lookups from compile-time arrays of tunings, fretboard positions, inlays and menu data.
 * The table's rows view the smaller arrays through spans, which stay valid for the whole run
 * because those arrays are constants at namespace scope. Going from an instrument to its facts is
 * a direct index by enum value, resting on a compile-time check of the row order; going from text
 * to an instrument is a linear search over the codes.
 */
#include "catalogue/Instrument.h"

#include <array>
#include <cstddef>
#include <ostream>

namespace nimbrel {

namespace {

constexpr OpenString plain(std::string_view letter, int pitch) { return {letter, pitch, pitch}; }

// Pitches are MIDI note numbers (c4 = 60).
constexpr std::array<OpenString, 6> kGuitarStrings{
    {plain("e", 64), plain("b", 59), plain("g", 55), plain("d", 50), plain("a", 45), plain("e", 40)}};
constexpr std::array<OpenString, 4> kBass4Strings{{plain("g", 43), plain("d", 38), plain("a", 33), plain("e", 28)}};
// The low b string is named first, above the g string, as the fretboard has
// always shown it.
constexpr std::array<OpenString, 5> kBass5Strings{
    {plain("b", 23), plain("g", 43), plain("d", 38), plain("a", 33), plain("e", 28)}};
// a4, e4, c4 and the re-entrant g4, fingered like g3.
constexpr std::array<OpenString, 4> kUkuleleStrings{{plain("a", 69), plain("e", 64), plain("c", 60), {"g", 67, 55}}};
// The same pitches as the first four guitar strings.
constexpr std::array<OpenString, 4> kBariUkeStrings{{plain("e", 64), plain("b", 59), plain("g", 55), plain("d", 50)}};

constexpr std::array<double, 6> kGuitarRows{227, 291, 360, 435, 502, 569};
constexpr std::array<double, 5> kBass5Rows{222, 298, 392, 487, 568};
constexpr std::array<double, 4> kFourStringRows{227, 350, 458, 565};

constexpr std::array<double, 7> kColumns{155, 300, 437, 565, 685, 820, 945};
// Differs from kColumns only in the fifth column, 688 instead of 685.
constexpr std::array<double, 7> kGuitarColumns{155, 300, 437, 565, 688, 820, 945};

// The dots on the fingerboard; the octave fret has two.
constexpr std::array<Inlay, 7> kFretInlays{{{3, 1}, {5, 1}, {7, 1}, {9, 1}, {12, 2}, {15, 1}, {17, 1}}};
constexpr std::array<Inlay, 5> kUkuleleInlays{{{5, 1}, {7, 1}, {10, 1}, {12, 2}, {15, 1}}};

// Two instruments are listed in the "All" view under their code.
constexpr std::string_view kGuitar = "Guitar";
constexpr std::string_view kUkulele = "Ukulele";

// Strings and rows pair up by index, so an entry's two arrays must be equally long: the low b of
// Bass5 lies at y 222.
constexpr std::array<InstrumentFacts, 6> kTable{{
    {.instrument = Instrument::Main,
     .code = "0",
     .caption = "",
     .strings = {},
     .rows = {},
     .columns = {},
     .inlays = {},
     .picker = MenuPicker{"musicSheet", "animatedsheet.png", "newTimer_sheet"}},
    {.instrument = Instrument::Bass4,
     .code = "Bass4",
     .caption = "Bass",
     .strings = kBass4Strings,
     .rows = kFourStringRows,
     .columns = kColumns,
     .inlays = kFretInlays,
     .picker = MenuPicker{"pickBass", "gbass.png", "newTimer_bass"}},
    {.instrument = Instrument::Bass5,
     .code = "Bass5",
     .caption = "",
     .strings = kBass5Strings,
     .rows = kBass5Rows,
     .columns = kColumns,
     .inlays = kFretInlays,
     .picker = std::nullopt},
    {.instrument = Instrument::Guitar,
     .code = kGuitar,
     .caption = kGuitar,
     .strings = kGuitarStrings,
     .rows = kGuitarRows,
     .columns = kGuitarColumns,
     .inlays = kFretInlays,
     .picker = MenuPicker{"pickGuitar", "gwhite.png", "newTimer_guitar"}},
    {.instrument = Instrument::Ukulele,
     .code = kUkulele,
     .caption = kUkulele,
     .strings = kUkuleleStrings,
     .rows = kFourStringRows,
     .columns = kColumns,
     .inlays = kUkuleleInlays,
     .picker = MenuPicker{"pickUkulele", "guke.png", "newTimer_ukulele"}},
    // The two ukulele pickers share one deferred action.
    {.instrument = Instrument::BariUke,
     .code = "BariUke",
     .caption = "Baritone Ukulele",
     .strings = kBariUkeStrings,
     .rows = kFourStringRows,
     .columns = kColumns,
     .inlays = kFretInlays,
     .picker = MenuPicker{"pickBariUke", "buke.png", "newTimer_ukulele"}},
}};

// Growing the array without adding a row fails this check too, as the zeroed row holds Main at
// index 6. A new enumerator with the array left at six rows is not noticed.
constexpr bool inEnumOrder() {
  for (std::size_t i = 0; i < kTable.size(); ++i) {
    if (static_cast<std::size_t>(kTable[i].instrument) != i) return false;
  }
  return true;
}
static_assert(inEnumOrder(), "factsOf looks an instrument up by its value");

}  // namespace

std::span<const InstrumentFacts> instrumentTable() { return kTable; }

// There is no range check, so the value must be an enumerator that has a row. The reference is to
// static data and stays valid.
const InstrumentFacts& factsOf(Instrument instrument) { return kTable[static_cast<std::size_t>(instrument)]; }

std::string_view codeOf(Instrument instrument) { return factsOf(instrument).code; }

// Compares with case and ignores captions: "Bass4" is found, while "Bass" and "bass4" give
// nothing.
std::optional<Instrument> instrumentFromCode(std::string_view code) {
  for (const InstrumentFacts& facts : kTable) {
    if (facts.code == code) return facts.instrument;
  }
  return std::nullopt;
}

std::optional<Instrument> storedInstrumentFromCode(std::string_view code) {
  const auto instrument = instrumentFromCode(code);
  // The text "0" finds Main and becomes nothing here. For unknown text the empty optional compares
  // unequal to Main and is returned below as it is.
  if (instrument == Instrument::Main) return std::nullopt;
  return instrument;
}

std::ostream& operator<<(std::ostream& out, Instrument instrument) { return out << codeOf(instrument); }

}  // namespace nimbrel
