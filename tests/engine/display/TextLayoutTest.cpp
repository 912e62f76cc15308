/*
 * Checks the line breaking and measured size of text objects, using fixed metrics so that the
 * numbers do not depend on an installed font. The wrapping table compares a block's lines and
 * derives its expected height from their count. The remaining tests cover single-line text, which
 * is measured again after each change, and blocks with a given height. The objects are created
 * without a parent, since layout needs no stage.
 */
#include <gtest/gtest.h>

#include "engine/display/DisplayFactory.h"
#include "support/FixedMetrics.h"

namespace engine {
namespace {

// With the fixed metrics every character of size 20 is 10 wide.
struct WrapCase {
  const char* text;
  double width;
  std::vector<std::string> lines;
};

class TextWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(TextWrap, BlocksWrapAtWordsAndBreakOverlongWords) {
  Scheduler scheduler;
  DisplayFactory factory(scheduler, std::make_shared<testsupport::FixedMetrics>(), nullptr);
  // A height of 0 lets the block grow with its text, at 25 per line.
  auto block = factory.newTextBlock(nullptr, GetParam().text, fonts::System, 20, GetParam().width, 0);
  EXPECT_EQ(block->lines(), GetParam().lines);
  EXPECT_EQ(block->contentSize().height, 25.0 * static_cast<double>(GetParam().lines.size()));
  EXPECT_EQ(block->contentSize().width, GetParam().width);
}

// A line may fill the width exactly: "one two" is 7 characters, or 70. Words longer than the width
// are cut, a run of spaces shrinks to one, and empty text still takes up one line.
INSTANTIATE_TEST_SUITE_P(Cases, TextWrap,
                         ::testing::Values(WrapCase{"short", 100, {"short"}},
                                           WrapCase{"one two three", 70, {"one two", "three"}},
                                           WrapCase{"one two three", 130, {"one two three"}},
                                           WrapCase{"abcdefghij", 40, {"abcd", "efgh", "ij"}},
                                           WrapCase{"first\nsecond line", 200, {"first", "second line"}},
                                           WrapCase{"a  b", 200, {"a b"}}, WrapCase{"", 100, {""}}));

TEST(TextLine, SingleLineTextsMeasureTheirWidthAndFollowChanges) {
  Scheduler scheduler;
  DisplayFactory factory(scheduler, std::make_shared<testsupport::FixedMetrics>(), nullptr);
  auto text = factory.newText(nullptr, "abc", fonts::System, 20);
  EXPECT_EQ(text->contentSize(), (Size{30, 25}));
  text->setText("abcdef");
  EXPECT_EQ(text->contentSize(), (Size{60, 25}));
  // Doubling the size doubles both measures: 6 characters at 20 each, and a line height of 50.
  text->setFontSize(40);
  EXPECT_EQ(text->contentSize(), (Size{120, 50}));
}

TEST(TextLine, FixedHeightBlocksKeepTheirBox) {
  Scheduler scheduler;
  DisplayFactory factory(scheduler, std::make_shared<testsupport::FixedMetrics>(), nullptr);
  // No two of these words fit into 50, so the text needs 5 lines or 125, well under the given
  // height.
  auto block = factory.newTextBlock(nullptr, "one two three four five", fonts::System, 20, 50, 384);
  EXPECT_EQ(block->contentSize(), (Size{50, 384}));
}

}  // namespace
}  // namespace engine
