#include <gtest/gtest.h>

#include "session/PositionNotes.h"

namespace nimbrel {
namespace {

StringRow rowOf(std::initializer_list<std::pair<int, const char*>> cells) {
  StringRow row;
  for (const auto& [column, code] : cells) row.codes[static_cast<std::size_t>(column - 1)] = code;
  return row;
}

std::vector<int> pitchesOf(const std::vector<MarkedNote>& notes) {
  std::vector<int> out;
  for (const MarkedNote& n : notes) out.push_back(n.midi);
  return out;
}

TEST(MarkedNotes, PitchIsTheOpenStringPlusTheFretOfTheColumn) {
  // Fret 5 in column 1: the high e string's column 3 is fret 7 (B4), the
  // low e string's column 1 is fret 5 (A2).
  SessionPosition p{.necklocation = "5", .title = "", .musicfile = {}, .rows = {}};
  p.rows = {rowOf({{3, "R"}}), {}, {}, {}, {}, rowOf({{1, "N"}, {7, "B"}})};
  const auto notes = markedNotes(p, Instrument::Guitar);
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].row, 0u);
  EXPECT_EQ(notes[0].column, 2u);
  EXPECT_EQ(notes[0].midi, 64 + 7);
  EXPECT_EQ(pitchesOf(notes), (std::vector<int>{71, 45, 51}));
}

TEST(MarkedNotes, TheUkulelesGStringSoundsAboveItsCString) {
  // Open strings, rows a e c g: the re-entrant g is G4, above c's C4.
  SessionPosition p{.necklocation = "0", .title = "", .musicfile = {}, .rows = {}};
  p.rows = {rowOf({{1, "N"}}), rowOf({{1, "N"}}), rowOf({{1, "R"}}), rowOf({{1, "N"}})};
  EXPECT_EQ(pitchesOf(markedNotes(p, Instrument::Ukulele)), (std::vector<int>{69, 64, 60, 67}));
  EXPECT_EQ(pitchesOf(markedNotes(p, Instrument::BariUke)), (std::vector<int>{64, 59, 55, 50}));
}

TEST(MarkedNotes, WhatNamesNoPitchIsLeftOut) {
  SessionPosition p{.necklocation = "", .title = "", .musicfile = {}, .rows = {}};
  // Empty text is fret 0; codes other than the four note kinds are no notes;
  // a fifth row on a four-string bass has no string.
  p.rows = {rowOf({{1, "N"}, {2, "X"}, {3, ""}}), {}, {}, {}, rowOf({{1, "R"}})};
  EXPECT_EQ(pitchesOf(markedNotes(p, Instrument::Bass4)), (std::vector<int>{43}));
  for (const char* fret : {"x", "-1", "25", "1.5", " 3"}) {
    p.necklocation = fret;
    EXPECT_TRUE(markedNotes(p, Instrument::Bass4).empty()) << fret;
  }
}

struct RunCase {
  std::vector<int> pitches;
  std::vector<int> run;
};

TEST(RunOrder, DistinctPitchesUpAndBackDownWithoutTheTopTwice) {
  const RunCase cases[] = {
      {{}, {}},
      {{48}, {48}},
      {{48, 48}, {48}},
      {{52, 48, 50, 48}, {48, 50, 52, 50, 48}},
      {{60, 59, 59, 57}, {57, 59, 60, 59, 57}},
  };
  for (const RunCase& c : cases) {
    std::vector<MarkedNote> notes;
    for (int midi : c.pitches) notes.push_back({0, 0, midi});
    EXPECT_EQ(runOrder(notes), c.run) << ::testing::PrintToString(c.pitches);
  }
}

}  // namespace
}  // namespace nimbrel
