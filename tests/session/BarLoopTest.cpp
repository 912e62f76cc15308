#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "session/BarLoop.h"

namespace nimbrel {
namespace {

// The shipped tracks: 8 bars of 4 beats at 90 a minute, the first downbeat
// 256 frames into a 22050 Hz file.
constexpr double kBeat = 60.0 / 90;
constexpr double kFirst = 256.0 / 22050;
const BarGrid kGrid{kBeat, 4, kFirst};
constexpr double kLoop = 32 * kBeat;
constexpr double kFrame = 1.0 / 60;

double barLine(long bar) { return kFirst + static_cast<double>(bar) * 4 * kBeat; }

// Track positions at every frame from `from` for `seconds`, wrapping as the
// file does; the positions where the loop said to step.
std::vector<double> stepsAt(BarLoop& loop, double from, double seconds, double speed = 1) {
  std::vector<double> steps;
  for (double t = 0; t < seconds; t += kFrame) {
    const double position = std::fmod(from + t * speed, kLoop);
    if (loop.update(position).step) steps.push_back(from + t * speed);
  }
  return steps;
}

TEST(BarLoop, StepsOnTheDownbeatThatEndsEachGroupWithinAFrame) {
  BarLoop loop(kGrid, 2);
  loop.restart(0.5);  // in bar 1
  const auto steps = stepsAt(loop, 0.5, 12);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_NEAR(steps[0], barLine(2), kFrame);
  EXPECT_GE(steps[0], barLine(2));
  EXPECT_NEAR(steps[1], barLine(4), kFrame);
}

TEST(BarLoop, KeepsTheBarLinesThroughTheTracksWrapAndASlowerTempo) {
  BarLoop loop(kGrid, 3);
  loop.restart(barLine(6) + 0.1);  // bar 7 of 8: the group ends 3 bars on, past the wrap
  const auto steps = stepsAt(loop, barLine(6) + 0.1, 24, 0.75);
  ASSERT_GE(steps.size(), 2u);
  EXPECT_NEAR(steps[0], barLine(9), 0.75 * kFrame) << "bar 9 is bar 1 of the next pass";
  EXPECT_NEAR(steps[1], barLine(12), 0.75 * kFrame);
}

TEST(BarLoop, CountsTheBeatsLeftInTheGroupAndHoldsStillWhenTheTrackDoes) {
  BarLoop loop(kGrid, 1);
  loop.restart(barLine(0));
  EXPECT_EQ(loop.update(barLine(0)).beatsLeft, 4);
  EXPECT_EQ(loop.update(barLine(0) + kBeat * 1.5).beatsLeft, 3);
  EXPECT_EQ(loop.update(barLine(0) + kBeat * 3.9).beatsLeft, 1);
  // Paused: the same position again and again steps nothing.
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(loop.update(barLine(0) + kBeat * 3.9).step);
  const auto tick = loop.update(barLine(1));
  EXPECT_TRUE(tick.step);
  EXPECT_EQ(tick.beatsLeft, 4);
}

TEST(BarLoop, ARestartCountsTheBarUnderWayAsTheFirst) {
  BarLoop loop(kGrid, 2);
  loop.restart(barLine(3) + 3 * kBeat);  // the last beat of bar 4
  EXPECT_EQ(loop.update(barLine(3) + 3 * kBeat).beatsLeft, 5);
  EXPECT_TRUE(loop.update(barLine(5)).step);
}

// Tracks that wrap elsewhere than the grid's 32 beats: cut short, as short
// as a bar, a beat or less, a little short, or longer.
struct WrapCase {
  const char* name;
  double trackSeconds;
  int barsPerStep;
  double speed;
};

void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.name; }

class TracksThatWrapElsewhere : public ::testing::TestWithParam<WrapCase> {};

// Read every frame, the loop never stands still: from one step to the next
// is at most its group of bars (and the lead-in, which a cut may take), and
// each step comes within a frame after a downbeat of the file.
TEST_P(TracksThatWrapElsewhere, StepOnTheFilesDownbeatsAndNeverStandStill) {
  const WrapCase& c = GetParam();
  constexpr double kBar = 4 * kBeat;
  const double group = c.barsPerStep * kBar;
  const double trackPerFrame = kFrame * c.speed;
  BarLoop loop(kGrid, c.barsPerStep);
  loop.restart(0);
  int steps = 0;
  double lastStep = 0;  // in track time heard
  double longestGap = 0;
  const double heardInAll = 6 * std::max(c.trackSeconds, group);
  for (double heard = 0; heard < heardInAll; heard += trackPerFrame) {
    const double position = std::fmod(heard, c.trackSeconds);
    if (!loop.update(position).step) continue;
    ++steps;
    longestGap = std::max(longestGap, heard - lastStep);
    lastStep = heard;
    if (c.trackSeconds > kFirst) {
      const double sinceDownbeat = position - kFirst - std::round((position - kFirst) / kBar) * kBar;
      EXPECT_GE(sinceDownbeat, -1e-6) << "step " << steps << " at " << position << " s into the file";
      EXPECT_LE(sinceDownbeat, trackPerFrame + 1e-6) << "step " << steps << " at " << position << " s into the file";
    }
  }
  longestGap = std::max(longestGap, heardInAll - lastStep);
  EXPECT_GE(steps, 5);
  EXPECT_LE(longestGap, group + kFirst + trackPerFrame) << "the loop stood still";
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, TracksThatWrapElsewhere,
    ::testing::Values(WrapCase{"Whole", kLoop, 2, 1}, WrapCase{"AThird", kLoop / 3, 2, 1},
                      WrapCase{"AThirdAtThreeQuarters", kLoop / 3, 1, 0.75},
                      WrapCase{"HalfLessABeat", kLoop / 2 - kBeat, 3, 1}, WrapCase{"ABar", 4 * kBeat, 2, 1},
                      WrapCase{"ABeatAndAHalf", 1.5 * kBeat, 1, 1}, WrapCase{"ATenthOfABeat", kBeat / 10, 1, 1},
                      WrapCase{"ShorterThanTheLeadIn", kFirst / 2, 1, 1}, WrapCase{"ALittleShort", kLoop - 0.004, 3, 1},
                      WrapCase{"HalfAgainAsLong", 1.5 * kLoop, 2, 1.5}, WrapCase{"TwoPasses", 2 * kLoop, 4, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nimbrel
