#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "catalogue/Instrument.h"
#include "catalogue/NoteName.h"

namespace nimbrel {
namespace {

TEST(NoteName, SpellsSharpsAndTheOctaveChangesAtC) {
  const struct {
    int midi;
    const char* name;
  } cases[] = {{69, "A4"}, {60, "C4"},  {59, "B3"},  {61, "C#4"}, {46, "A#2"}, {40, "E2"},  {23, "B0"},
               {28, "E1"}, {66, "F#4"}, {68, "G#4"}, {63, "D#4"}, {0, "C-1"},  {11, "B-1"}, {127, "G9"}};
  for (const auto& c : cases) EXPECT_EQ(noteNameOf(c.midi), c.name) << c.midi;
}

// The fretboard names every open string by the letter of the pitch it
// sounds; the re-entrant ukulele g string sounds g4, not the g3 it is fingered as.
TEST(NoteName, OfEveryOpenStringIsTheLetterBesideItOnTheFretboard) {
  for (const InstrumentFacts& facts : instrumentTable()) {
    for (const OpenString& open : facts.strings) {
      std::string letter = noteNameOf(open.soundingPitch).substr(0, 1);
      letter[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(letter[0])));
      EXPECT_EQ(letter, open.letter) << facts.code << " string at " << open.soundingPitch;
    }
  }
  EXPECT_EQ(noteNameOf(factsOf(Instrument::Ukulele).strings[3].soundingPitch), "G4");
  EXPECT_EQ(noteNameOf(factsOf(Instrument::Guitar).strings[5].soundingPitch), "E2");
}

TEST(NearestNote, GivesTheNoteAndHowFarOffInCents) {
  const struct {
    double midi;
    int nearest;
    double cents;
  } cases[] = {{69, 69, 0},     {69.25, 69, 25}, {69.3, 69, 30},  {68.7, 69, -30},
               {69.49, 69, 49}, {69.5, 70, -50}, {68.5, 69, -50}, {40.1, 40, 10}};
  for (const auto& c : cases) {
    const NearestNote n = nearestNoteOf(c.midi);
    EXPECT_EQ(n.midi, c.nearest) << c.midi;
    EXPECT_NEAR(n.cents, c.cents, 1e-9) << c.midi;
  }
}

}  // namespace
}  // namespace nimbrel
