/*
 * Checks the instrument table from two sides: the text codes that stand for instruments in stored
 * data, and the string, row and column data of the fretboard. Codes are compared with a separate
 * list written out above, so changing a code in the table alone fails. Main is the exception
 * throughout: it has a code but no strings, and no lesson may be stored under it.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "catalogue/Instrument.h"

namespace nimbrel {
namespace {

// The texts the catalogue and the lists have always held for each instrument.
const std::map<Instrument, std::string> kKnownCodes{{Instrument::Main, "0"},          {Instrument::Bass4, "Bass4"},
                                                    {Instrument::Bass5, "Bass5"},     {Instrument::Guitar, "Guitar"},
                                                    {Instrument::Ukulele, "Ukulele"}, {Instrument::BariUke, "BariUke"}};

TEST(InstrumentCodes, EveryInstrumentIsInTheTableOnceAndItsCodeReadsBackAsIt) {
  std::set<Instrument> seen;
  for (const InstrumentFacts& facts : instrumentTable()) {
    EXPECT_TRUE(seen.insert(facts.instrument).second) << facts.code;
    // Compares addresses: factsOf must return the table's own entry, not a copy.
    EXPECT_EQ(&factsOf(facts.instrument), &facts);
    // Stops the test here, since at() below would throw for an instrument missing from the list.
    ASSERT_TRUE(kKnownCodes.count(facts.instrument));
    EXPECT_EQ(codeOf(facts.instrument), kKnownCodes.at(facts.instrument));
    EXPECT_EQ(instrumentFromCode(kKnownCodes.at(facts.instrument)), facts.instrument);
  }
  // With duplicates and unknown instruments ruled out above, equal counts mean that none is
  // missing.
  EXPECT_EQ(seen.size(), kKnownCodes.size());
}

TEST(InstrumentCodes, EveryStoredCodeButTheViewOfAllReadsBackAsAStoredInstrument) {
  for (const auto& [instrument, code] : kKnownCodes) {
    if (instrument == Instrument::Main) {
      EXPECT_EQ(storedInstrumentFromCode(code), std::nullopt) << "no lesson is stored under " << code;
    } else {
      EXPECT_EQ(storedInstrumentFromCode(code), instrument) << code;
    }
  }
}

// Matching is exact in case, spacing and length. "Bass4\0" is given its length of 6 because a view
// made from the pointer alone would stop at the zero byte and become the valid code "Bass4".
// "Main" is refused as well, since that instrument's code is "0".
TEST(InstrumentCodes, TextThatIsNoCodeIsUnknown) {
  for (const std::string_view text :
       {std::string_view(""), std::string_view("guitar"), std::string_view("GUITAR"), std::string_view("Guitar "),
        std::string_view(" Bass4"), std::string_view("Bass4\0", 6), std::string_view("Bass"),
        std::string_view("Baritone Ukulele"), std::string_view("Main"), std::string_view("00"),
        std::string_view("Guitar' OR '1'='1")}) {
    EXPECT_EQ(instrumentFromCode(text), std::nullopt) << "'" << text << "'";
    EXPECT_EQ(storedInstrumentFromCode(text), std::nullopt) << "'" << text << "'";
  }
}

// Semitones above C for the natural letters. Anything else, capitals included, gives -1, which no
// remainder of a non-negative pitch can equal, so the comparison fails.
int pitchClassOfLetter(std::string_view letter) {
  const std::map<std::string_view, int> classes{{"c", 0}, {"d", 2}, {"e", 4}, {"f", 5}, {"g", 7}, {"a", 9}, {"b", 11}};
  auto it = classes.find(letter);
  return it != classes.end() ? it->second : -1;
}

TEST(InstrumentStrings, LettersTuningRowsAndColumnsAgreeForEveryInstrument) {
  for (const InstrumentFacts& facts : instrumentTable()) {
    if (facts.instrument == Instrument::Main) {
      EXPECT_TRUE(facts.strings.empty());
      EXPECT_TRUE(facts.rows.empty());
      EXPECT_TRUE(facts.columns.empty());
      continue;
    }
    EXPECT_GE(facts.strings.size(), 4u) << facts.code;
    EXPECT_LE(facts.strings.size(), 6u) << facts.code;
    EXPECT_EQ(facts.rows.size(), facts.strings.size()) << facts.code << ": one fretboard row a string";
    EXPECT_EQ(facts.columns.size(), 7u) << facts.code;
    // Strictly increasing, so two strings can never share a row position.
    for (std::size_t i = 1; i < facts.rows.size(); ++i) EXPECT_LT(facts.rows[i - 1], facts.rows[i]) << facts.code;
    for (std::size_t i = 1; i < facts.columns.size(); ++i) {
      EXPECT_LT(facts.columns[i - 1], facts.columns[i]) << facts.code;
    }
    for (const OpenString& s : facts.strings) {
      // The remainder drops the octave: a sounding pitch of 67 leaves 7, so the letter must be
      // "g".
      EXPECT_EQ(pitchClassOfLetter(s.letter), s.soundingPitch % 12)
          << facts.code << ": the letter " << s.letter << " names the open string";
    }
  }
}

TEST(InstrumentStrings, OnlyTheUkuleleGStringIsFingeredAnOctaveBelowItsSound) {
  for (const InstrumentFacts& facts : instrumentTable()) {
    for (std::size_t row = 0; row < facts.strings.size(); ++row) {
      const OpenString& s = facts.strings[row];
      // Rows count from 0 here, so this is the fourth, printed as row 4. A string sounding at 67
      // would be fingered as 55; every other string must have equal pitches.
      const bool reentrant = facts.instrument == Instrument::Ukulele && row == 3;
      EXPECT_EQ(s.soundingPitch - s.fingeringPitch, reentrant ? 12 : 0) << facts.code << " row " << row + 1;
    }
  }
}

}  // namespace
}  // namespace nimbrel
