/*
 * Checks how two lists of draw operations are turned into the screen areas to redraw. Table cases
 * compare a list before and after a change, asking that damaged places are covered and unchanged
 * ones left alone. Separate tests cover the joining and clipping of areas, and the signatures that
 * tell one operation from another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/DrawOps.h"

namespace engine {
namespace {

DrawOp op(std::uint64_t signature, int x, int y = 0, int size = 10) { return {signature, {x, y, size, size}}; }

// One area has to hold the whole of r; two areas that cover it between them do not count. The
// intersection equals r just when r lies inside a.
bool covers(const std::vector<SDL_Rect>& areas, const SDL_Rect& r) {
  for (const SDL_Rect& a : areas) {
    SDL_Rect inside;
    if (SDL_IntersectRect(&a, &r, &inside) && SDL_RectEquals(&inside, &r)) return true;
  }
  return false;
}

struct ListChange {
  std::string what;
  DrawOps before;
  DrawOps after;
  std::vector<SDL_Rect> damaged;    // each must be covered
  std::vector<SDL_Rect> untouched;  // none may be touched
};

class ChangedAreas : public ::testing::TestWithParam<ListChange> {};

TEST_P(ChangedAreas, CoverWhatChangedAndNoMore) {
  const ListChange& c = GetParam();
  const std::vector<SDL_Rect> areas = changedAreas(c.before, c.after);
  for (const SDL_Rect& r : c.damaged) EXPECT_TRUE(covers(areas, r)) << c.what << ": " << r.x;
  // Even a partial overlap fails here, so an answer that redraws everything cannot pass a case
  // that lists untouched places.
  for (const SDL_Rect& r : c.untouched) {
    for (const SDL_Rect& a : areas) EXPECT_FALSE(SDL_HasIntersection(&a, &r)) << c.what << ": " << r.x;
  }
}

// An insertion or removal shifts the later operations in the list, yet they must not count as
// changed. The swapped pair overlaps from x 5 to 10, where the order decides which is on top, so
// both are damaged.
INSTANTIATE_TEST_SUITE_P(
    Lists, ChangedAreas,
    ::testing::Values(
        ListChange{"same", {op(1, 0), op(2, 20)}, {op(1, 0), op(2, 20)}, {}, {{0, 0, 10, 10}, {20, 0, 10, 10}}},
        ListChange{"moved",
                   {op(1, 0), op(2, 20)},
                   {op(1, 0), op(3, 40)},
                   {{20, 0, 10, 10}, {40, 0, 10, 10}},
                   {{0, 0, 10, 10}}},
        ListChange{"inserted first",
                   {op(1, 0), op(2, 20)},
                   {op(9, 60), op(1, 0), op(2, 20)},
                   {{60, 0, 10, 10}},
                   {{0, 0, 10, 10}, {20, 0, 10, 10}}},
        ListChange{"removed",
                   {op(1, 0), op(2, 20), op(3, 40)},
                   {op(1, 0), op(3, 40)},
                   {{20, 0, 10, 10}},
                   {{0, 0, 10, 10}, {40, 0, 10, 10}}},
        ListChange{"swapped", {op(1, 0), op(2, 5)}, {op(2, 5), op(1, 0)}, {{0, 0, 10, 10}, {5, 0, 10, 10}}, {}},
        ListChange{"emptied", {op(1, 0), op(2, 20)}, {}, {{0, 0, 10, 10}, {20, 0, 10, 10}}, {}},
        ListChange{"same call, other area", {op(1, 0)}, {op(1, 30)}, {{0, 0, 10, 10}, {30, 0, 10, 10}}, {}}),
    [](const auto& info) {
      // GoogleTest takes only letters, digits and underscores in these names: "inserted first"
      // becomes "inserted_first".
      std::string name = info.param.what;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST(MergedAreas, JoinNeighboursKeepDistantOnesApartAndGoWholeWhenLarge) {
  // The first ends at x 30 and the second starts at 32; joined across the gap they run from 10 to
  // 52, 42 wide.
  const auto near = mergedAreas({{10, 10, 20, 20}, {32, 10, 20, 20}}, 1000, 800);
  ASSERT_EQ(near.size(), 1U);
  EXPECT_EQ(near[0].x, 10);
  EXPECT_EQ(near[0].w, 42);
  const auto apart = mergedAreas({{10, 10, 20, 20}, {900, 700, 20, 20}}, 1000, 800);
  EXPECT_EQ(apart.size(), 2U);
  // 800 x 700 is 70% of the 1000 x 800 output, enough to have all of it redrawn.
  const auto large = mergedAreas({{0, 0, 800, 700}, {900, 700, 20, 20}}, 1000, 800);
  ASSERT_EQ(large.size(), 1U);
  EXPECT_EQ(large[0].w, 1000);
  EXPECT_EQ(large[0].h, 800);
  // The first area is clipped to x 0 to 10; the second lies wholly past the right edge and is
  // dropped.
  const auto outside = mergedAreas({{-50, -50, 60, 60}, {2000, 0, 10, 10}}, 1000, 800);
  ASSERT_EQ(outside.size(), 1U);
  EXPECT_EQ(outside[0].x, 0);
  EXPECT_EQ(outside[0].w, 10);
}

TEST(OpSignature, TellsApartWhatDecidesThePixels) {
  EXPECT_EQ(OpSignature().add(1.5).add("a").value(), OpSignature().add(1.5).add("a").value());
  EXPECT_NE(OpSignature().add(1.5).add("a").value(), OpSignature().add(1.5).add("b").value());
  // The same letters in a row, split differently: where one string ends must count too.
  EXPECT_NE(OpSignature().add("ab").add("c").value(), OpSignature().add("a").add("bc").value());
  EXPECT_NE(OpSignature().add(1).add(2).value(), OpSignature().add(2).add(1).value());
  EXPECT_EQ(OpSignature().add(0.0).value(), OpSignature().add(-0.0).value());
}

}  // namespace
}  // namespace engine
