// Listen mode's judgement of heard notes, and where a wrong note is shown.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "session/ListenRun.h"
#include "session/WrongNotePlace.h"

namespace nimbrel {
namespace {

struct Played {
  int midi;
  double ms;
};

struct RunCase {
  const char* name;
  std::vector<Played> played;
  std::vector<int> heard;
  std::vector<int> wrongMidi;
  std::vector<int> missed;
  bool finished;
};

class ListenRunCases : public testing::TestWithParam<RunCase> {};

TEST_P(ListenRunCases, JudgesEachNoteAgainstTheNextExpected) {
  const RunCase& c = GetParam();
  ListenRun run({48, 50, 52, 50, 48}, 1000);
  for (const Played& p : c.played) run.hear(p.midi, p.ms);
  EXPECT_EQ(run.heard(), c.heard);
  std::vector<int> wrong;
  for (const WrongNote& w : run.wrong()) wrong.push_back(w.midi);
  EXPECT_EQ(wrong, c.wrongMidi);
  EXPECT_EQ(run.missed(), c.missed);
  EXPECT_EQ(run.finished(), c.finished);
  EXPECT_EQ(run.result().has_value(), c.finished);
  if (run.result()) EXPECT_EQ(run.result()->missed, static_cast<int>(c.missed.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ListenRunCases,
    testing::Values(
        RunCase{
            "right", {{48, 1500}, {50, 2000}, {52, 2500}, {50, 3000}, {48, 3500}}, {48, 50, 52, 50, 48}, {}, {}, true},
        RunCase{"two_wrong_between",
                {{48, 1500}, {49, 1750}, {50, 2000}, {52, 2500}, {53, 2750}, {50, 3000}, {48, 3500}},
                {48, 50, 52, 50, 48},
                {49, 53},
                {},
                true},
        // The player goes on past 50: it is missed, and nothing after it is wrong.
        RunCase{
            "skipped_is_missed", {{48, 1500}, {52, 2500}, {50, 3000}, {48, 3500}}, {48, 52, 50, 48}, {}, {50}, true},
        // 52 could have been a skip, but the player goes back: it was wrong.
        RunCase{"no_skip_after_all", {{48, 1500}, {52, 2000}, {48, 2500}, {50, 3000}}, {48, 50}, {52}, {}, false},
        // A wrong note between the two that show a skip does not undo it.
        RunCase{"wrong_within_a_skip",
                {{48, 1500}, {52, 2500}, {55, 2700}, {50, 3000}, {48, 3500}},
                {48, 52, 50, 48},
                {55},
                {50},
                true},
        // The last note after the one waited on: nothing can follow it.
        RunCase{"skipped_before_the_last",
                {{48, 1500}, {50, 2000}, {52, 2500}, {48, 3500}},
                {48, 50, 52, 48},
                {},
                {50},
                true},
        RunCase{"octave_off_not_taken", {{48, 1500}, {62, 2000}, {38, 2100}}, {48}, {62, 38}, {}, false},
        RunCase{"repluck_is_neither", {{48, 1500}, {48, 1600}, {50, 2000}}, {48, 50}, {}, {}, false},
        // 50 again just before the top, where 50 also comes after it.
        RunCase{"repluck_before_the_top",
                {{48, 1500}, {50, 2000}, {50, 2200}, {52, 2500}, {50, 3000}, {48, 3500}},
                {48, 50, 52, 50, 48},
                {},
                {},
                true},
        RunCase{"after_the_end_nothing",
                {{48, 1500}, {50, 2000}, {52, 2500}, {50, 3000}, {48, 3500}, {60, 4000}},
                {48, 50, 52, 50, 48},
                {},
                {},
                true}),
    [](const testing::TestParamInfo<RunCase>& info) { return info.param.name; });

TEST(ListenRun, WrongNotesTellTheirTimeFromTheRunsStartAndTheResultAddsUp) {
  ListenRun run({48, 50, 52}, 1000);
  run.hear(48, 1500);
  run.hear(51, 1800);
  run.hear(50, 2000);
  EXPECT_EQ(run.next(), 52);
  run.hear(52, 2500);
  ASSERT_EQ(run.wrong().size(), 1u);
  EXPECT_DOUBLE_EQ(run.wrong()[0].seconds, 0.8);
  ASSERT_TRUE(run.result());
  EXPECT_EQ(*run.result(), (ListenResult{.right = 3, .wrong = 1, .seconds = 1.0, .evenness = 100, .missed = 0}));
  EXPECT_EQ(run.next(), std::nullopt);
}

TEST(ListenRun, TwoNotesPassedOverAreBothMissed) {
  ListenRun run({48, 50, 52, 53, 55, 57}, 0);
  run.hear(48, 100);
  EXPECT_EQ(run.hear(53, 400), ListenRun::Verdict::Pending);
  EXPECT_EQ(run.hear(55, 500), ListenRun::Verdict::Right);
  EXPECT_EQ(run.missed(), (std::vector<int>{50, 52}));
  EXPECT_EQ(run.heard(), (std::vector<int>{48, 53, 55}));
  EXPECT_TRUE(run.wrong().empty());
  EXPECT_EQ(run.next(), 57);
}

TEST(ListenRun, TellsTheNotesThePlayerMayPlayNext) {
  ListenRun run({48, 50, 52, 53}, 0);
  EXPECT_EQ(run.upcoming(), (std::vector<int>{48, 50, 52}));
  EXPECT_EQ(run.lastHeard(), std::nullopt);
  run.hear(48, 100);
  EXPECT_EQ(run.upcoming(), (std::vector<int>{50, 52, 53}));
  EXPECT_EQ(run.lastHeard(), 48);
  run.hear(50, 200);
  run.hear(52, 300);
  EXPECT_EQ(run.upcoming(), (std::vector<int>{53}));
  EXPECT_EQ(run.lastHeard(), 52);
}

TEST(ListenRun, EvennessFallsWithTheSpreadOfTheSteps) {
  EXPECT_EQ(evennessOf({0, 500, 1000, 1500}), 100);
  EXPECT_EQ(evennessOf({0, 500}), 100);
  // Steps of 400 and 600 ms: 20 % spread around their mean.
  EXPECT_EQ(evennessOf({0, 400, 1000, 1400, 2000}), 80);
  EXPECT_EQ(evennessOf({0, 100, 2000, 2100}), 0);
}

// A position over columns 0..4 on two strings a fourth apart: row 0 sounds
// 40 at column 0, row 1 sounds 45.
const std::vector<MarkedNote> kShown{{0, 0, 40}, {0, 2, 42}, {0, 4, 44}, {1, 0, 45}, {1, 2, 47}, {1, 4, 49}};

TEST(WrongNotePlace, OnTheStringNearestTheExpectedNoteOrAtTheEdge) {
  // 46 is at column 1 of row 1 only.
  EXPECT_EQ(wrongNotePlace(kShown, 46, 47, 5), (GridPlace{1, 1}));
  // 45 sounds on both strings (row 0 column 5 is outside): row 1, column 0.
  EXPECT_EQ(wrongNotePlace(kShown, 45, 40, 5), (GridPlace{1, 0}));
  // 44 is row 0 column 4; near the expected 44 itself.
  EXPECT_EQ(wrongNotePlace(kShown, 44, 44, 5), (GridPlace{0, 4}));
  // Below every string's reach: before the first column; above: after the last.
  EXPECT_EQ(wrongNotePlace(kShown, 38, 40, 5), (GridPlace{0, -1}));
  EXPECT_EQ(wrongNotePlace(kShown, 60, 49, 5), (GridPlace{1, 5}));
  EXPECT_EQ(wrongNotePlace({}, 60, std::nullopt, 5), std::nullopt);
}

TEST(WrongNotePlace, TwoPlacesForOnePitchPickTheOneByTheHand) {
  // Over seven columns 46 is row 0 column 6 and row 1 column 1.
  const std::vector<MarkedNote> wide{{0, 0, 40}, {0, 6, 46}, {1, 0, 45}, {1, 6, 51}};
  EXPECT_EQ(wrongNotePlace(wide, 46, 45, 7), (GridPlace{1, 1}));  // the hand at row 1 column 0
  EXPECT_EQ(wrongNotePlace(wide, 46, 51, 7), (GridPlace{0, 6}));  // at row 1 column 6
}

}  // namespace
}  // namespace nimbrel
