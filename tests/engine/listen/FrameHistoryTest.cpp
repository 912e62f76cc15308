// The last frames of a stream by their number on the clock: gaps read as
// silence, overlaps replace, and what is gone or never came reads as silence.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "engine/listen/FrameHistory.h"

namespace engine::listen {
namespace {

std::vector<float> counting(float from, std::size_t count) {
  std::vector<float> frames(count);
  std::iota(frames.begin(), frames.end(), from);
  return frames;
}

std::vector<float> read(const FrameHistory& history, std::int64_t from, std::size_t count) {
  std::vector<float> out(count, -1.0f);
  history.copy(from, out);
  return out;
}

TEST(FrameHistory, KeepsFramesByTheirNumberWithSilenceOverGapsAndBeyondWhatItHolds) {
  FrameHistory history(8);
  EXPECT_TRUE(history.empty());
  history.add(counting(100, 3), 100);  // frames 100..102
  history.add(counting(105, 2), 105);  // a gap at 103 and 104
  EXPECT_EQ(history.end(), 107);
  EXPECT_EQ(read(history, 98, 10), (std::vector<float>{0, 0, 100, 101, 102, 0, 0, 105, 106, 0}));
  history.add(std::vector<float>{7, 7}, 101);  // an overlap replaces
  EXPECT_EQ(read(history, 100, 4), (std::vector<float>{100, 7, 7, 0}));
  history.add(counting(110, 4), 110);  // 110..113: frames before 106 are gone
  EXPECT_EQ(history.end(), 114);
  EXPECT_EQ(read(history, 104, 10), (std::vector<float>{0, 0, 106, 0, 0, 0, 110, 111, 112, 113}));
  history.add(counting(1000, 20), 1000);  // longer than it holds: its last 8
  EXPECT_EQ(read(history, 1010, 12), (std::vector<float>{0, 0, 1012, 1013, 1014, 1015, 1016, 1017, 1018, 1019, 0, 0}));
  history.add(std::vector<float>{NAN, INFINITY, 3}, 1020);  // a broken input's samples are silence
  EXPECT_EQ(read(history, 1019, 4), (std::vector<float>{1019, 0, 0, 3}));
}

}  // namespace
}  // namespace engine::listen
