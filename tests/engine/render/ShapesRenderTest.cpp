/*
 * Draws rectangles through the fixture's software canvas and compares chosen pixels with positions
 * worked out by hand. The cases cover placement, opacity, stacking, turning, rounded corners, soft
 * edges and strokes. At the default 1024 x 768 output one content unit is one pixel, so
 * coordinates in the tree can be read as pixel positions. Unless a test sets the anchors to 0, a
 * rectangle's x and y give its centre. Probes keep a few pixels away from edges where blending is
 * not the subject.
 */
#include "RenderFixture.h"

namespace engine::rendertest {
namespace {

struct OutputSize {
  int width;
  int height;
};

class RectanglePlacement : public RenderTest, public ::testing::WithParamInterface<OutputSize> {};

TEST_P(RectanglePlacement, FillsItsBoxStretchedToTheOutput) {
  auto rect = factory_.newRect(parent(), 100, 50);
  rect->anchorX = rect->anchorY = 0;
  rect->x = 200;
  rect->y = 100;
  rect->fill = kRed;
  const auto [w, h] = GetParam();
  // The axes scale separately. A 512 x 768 output gives sx = 0.5 and sy = 1, so the box 200..300
  // by 100..150 lands on 100..150 by 100..150.
  const double sx = w / kContentWidth;
  const double sy = h / kContentHeight;
  const SDL_Surface* out = draw(w, h);
  expectBox(out, static_cast<int>(200 * sx), static_cast<int>(100 * sy), static_cast<int>(300 * sx),
            static_cast<int>(150 * sy), kRed);
  EXPECT_PIXEL(out, 10, 10, kBlack);
}

// Two outputs keep the canvas's proportions and two do not, so a renderer using one scale for both
// axes would fail.
INSTANTIATE_TEST_SUITE_P(Outputs, RectanglePlacement,
                         ::testing::Values(OutputSize{1024, 768}, OutputSize{2048, 1536}, OutputSize{2048, 768},
                                           OutputSize{512, 768}));

struct AlphaCase {
  const char* name;
  double groupAlpha;
  double alpha;
  std::uint8_t fillAlpha;
  // The grey level that white leaves over black: 255 times the three opacities. For halfOfHalf
  // that is 255 * 0.5 * 0.5 = 63.75, rounded to 64.
  std::uint8_t expected;
};

class RectangleAlpha : public RenderTest, public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(RectangleAlpha, MultipliesDownTheTreeOverBlack) {
  const AlphaCase& c = GetParam();
  auto group = factory_.newGroup(parent());
  group->alpha = c.groupAlpha;
  auto rect = factory_.newRect(group.get(), 100, 100);
  rect->x = rect->y = 300;
  rect->alpha = c.alpha;
  rect->fill = {255, 255, 255, c.fillAlpha};
  // The parentheses keep the commas inside the braces from splitting the macro's argument.
  EXPECT_PIXEL(draw(), 300, 300, (Color{c.expected, c.expected, c.expected, 255}));
}

INSTANTIATE_TEST_SUITE_P(Cases, RectangleAlpha,
                         ::testing::Values(AlphaCase{"opaque", 1, 1, 255, 255}, AlphaCase{"half", 1, 0.5, 255, 128},
                                           AlphaCase{"halfFill", 1, 1, 128, 128},
                                           AlphaCase{"halfOfHalf", 0.5, 0.5, 255, 64},
                                           AlphaCase{"hiddenGroup", 0, 1, 255, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(RenderTest, HiddenObjectsAreNotDrawn) {
  auto shown = factory_.newRect(parent(), 50, 50);
  shown->x = shown->y = 100;
  shown->fill = kGreen;
  // Added last, so it would cover the green one if it were drawn.
  auto hidden = factory_.newRect(parent(), 50, 50);
  hidden->x = hidden->y = 100;
  hidden->fill = kRed;
  hidden->visible = false;
  EXPECT_PIXEL(draw(), 100, 100, kGreen);
}

TEST_F(RenderTest, LaterChildrenCoverEarlierOnes) {
  auto below = factory_.newRect(parent(), 100, 100);
  below->x = below->y = 200;
  below->fill = kRed;
  auto above = factory_.newRect(parent(), 50, 50);
  above->x = above->y = 200;
  above->fill = kBlue;
  const SDL_Surface* out = draw();
  EXPECT_PIXEL(out, 200, 200, kBlue);
  // The blue square covers 175..225, so this point lies on the red one alone, which covers
  // 150..250.
  EXPECT_PIXEL(out, 170, 170, kRed);
}

TEST_F(RenderTest, TurnedRectanglesTurnAboutTheirReferencePoint) {
  auto rect = factory_.newRect(parent(), 200, 20);
  rect->x = rect->y = 400;
  // The long side now runs down the screen, from y = 300 to 500, while x covers just 390..410.
  rect->rotation = 90;
  rect->fill = kRed;
  const SDL_Surface* out = draw();
  EXPECT_PIXEL(out, 400, 480, kRed);
  EXPECT_PIXEL(out, 400, 320, kRed);
  EXPECT_PIXEL(out, 480, 400, kBlack);
  EXPECT_PIXEL(out, 320, 400, kBlack);
}

TEST_F(RenderTest, ARectangleTurnedByAnEighthIsAWholeDiamond) {
  auto rect = factory_.newRect(parent(), 100, 100);
  rect->x = rect->y = 400;
  rect->rotation = 45;
  rect->fill = kRed;
  const SDL_Surface* out = draw();
  // The half diagonal is 50 * sqrt(2), about 70.7, so points 60 from the centre along the axes are
  // inside. Probing all four directions catches a diamond with a part left out.
  for (const auto& [x, y] : {std::pair{400, 400}, {400, 340}, {400, 460}, {340, 400}, {460, 400}}) {
    EXPECT_PIXEL(out, x, y, kRed);
  }
  EXPECT_PIXEL(out, 460, 340, kBlack);
  EXPECT_PIXEL(out, 340, 460, kBlack);
}

TEST_F(RenderTest, GroupsMoveTurnAndScaleTheirChildren) {
  auto group = factory_.newGroup(parent());
  group->x = 500;
  group->y = 300;
  group->rotation = 90;
  group->xScale = group->yScale = 2;
  auto rect = factory_.newRect(group.get(), 20, 10);
  rect->x = 50;  // 100 units along the group's x axis, which points down
  rect->fill = kRed;
  const SDL_Surface* out = draw();
  EXPECT_PIXEL(out, 500, 400, kRed);
  // The turned and doubled rectangle is 40 long down the screen, y = 380..420, so 417 is inside
  // and 425 is past its end.
  EXPECT_PIXEL(out, 500, 417, kRed);
  EXPECT_PIXEL(out, 500, 425, kBlack);
  // Where the rectangle would be if the group scaled its children without turning them.
  EXPECT_PIXEL(out, 600, 300, kBlack);
}

TEST_F(RenderTest, RoundedCornersLeaveTheCornersEmpty) {
  auto rect = factory_.newRect(parent(), 200, 200);
  rect->anchorX = rect->anchorY = 0;
  rect->x = rect->y = 100;
  rect->cornerRadius = 60;
  rect->fill = kRed;
  const SDL_Surface* out = draw();
  for (auto [x, y] : {std::pair{104, 104}, {295, 104}, {104, 295}, {295, 295}}) EXPECT_PIXEL(out, x, y, kBlack);
  // The top left arc is centred on (160, 160). The point (125, 125) is about 49.5 from it, within
  // the radius of 60, while (104, 104) is about 79 away and stays empty.
  for (auto [x, y] : {std::pair{200, 102}, {102, 200}, {297, 200}, {200, 297}, {200, 200}, {125, 125}}) {
    EXPECT_PIXEL(out, x, y, kRed);
  }
}

// Red on black: the pixels a curved or turned edge runs through are blends,
// not a staircase of full red and full black.
struct SmoothEdgeCase {
  const char* name;
  double radius;
  double rotation;
  int fromX, fromY, stepX, stepY;  // a line of pixels across the edge
};

// GoogleTest finds this overload by argument lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const SmoothEdgeCase& c, std::ostream* out) { *out << c.name; }

class SmoothEdges : public RenderTest, public ::testing::WithParamInterface<SmoothEdgeCase> {};

// Walks 24 pixels from inside the fill outwards and counts the partly red ones. TopSide, for
// example, goes from y = 210 up to 187 and crosses the edge at 200.
TEST_P(SmoothEdges, ThePixelsOnTheEdgeAreBlends) {
  const SmoothEdgeCase& c = GetParam();
  auto rect = factory_.newRect(parent(), 200, 200);
  rect->x = rect->y = 300;
  rect->cornerRadius = c.radius;
  rect->rotation = c.rotation;
  rect->fill = kRed;
  const SDL_Surface* out = draw();
  int blends = 0;
  int previous = 255;
  for (int i = 0; i < 24; ++i) {
    const int red = pixelAt(out, c.fromX + i * c.stepX, c.fromY + i * c.stepY).r;
    // Allows a rise of 8 levels for rounding; a larger one would mean a gap or a second edge along
    // the line.
    EXPECT_LE(red, previous + 8) << "the fill fades outwards only, at step " << i;
    previous = red;
    // Levels within 16 of either end count as plain black or plain red, so slight rounding is not
    // taken for a blend.
    if (red > 16 && red < 239) ++blends;
  }
  // No blend at all would be a hard staircase edge.
  EXPECT_GE(blends, 1);
  EXPECT_LE(blends, 3) << "the soft band is about a pixel wide";
}

// The box spans 200..400; a corner's arc centre sits `radius` in from each side,
// so each diagonal line crosses the arc.
INSTANTIATE_TEST_SUITE_P(Cases, SmoothEdges,
                         ::testing::Values(SmoothEdgeCase{"TopLeftCorner", 60, 0, 230, 230, -1, -1},
                                           SmoothEdgeCase{"TopRightCorner", 60, 0, 370, 230, 1, -1},
                                           SmoothEdgeCase{"BottomLeftCorner", 60, 0, 230, 370, -1, 1},
                                           SmoothEdgeCase{"BottomRightCorner", 60, 0, 370, 370, 1, 1},
                                           SmoothEdgeCase{"TopSide", 60, 0, 300, 210, 0, -1},
                                           SmoothEdgeCase{"TurnedSide", 0, 30, 400, 300, 1, 0},
                                           SmoothEdgeCase{"TurnedRounded", 40, 15, 370, 370, 1, 1}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(RenderTest, StrokesStraddleTheEdgeAroundTheFill) {
  for (double radius : {0.0, 20.0}) {
    SCOPED_TRACE(radius);
    // The stage keeps its objects between rounds, so the square-cornered rectangle would otherwise
    // still lie under the rounded one.
    parent()->clear();
    auto rect = factory_.newRect(parent(), 200, 100);
    rect->anchorX = rect->anchorY = 0;
    rect->x = rect->y = 100;
    rect->fill = kGreen;
    rect->stroke = kBlue;
    rect->strokeWidth = 10;
    rect->cornerRadius = radius;
    const SDL_Surface* out = draw();
    // Half of the 10 unit stroke falls on each side of the edge at y = 100, covering 95..105. So
    // 97 and 103 are both blue, and 92 is clear of it.
    EXPECT_PIXEL(out, 200, 97, kBlue);
    EXPECT_PIXEL(out, 200, 103, kBlue);
    EXPECT_PIXEL(out, 97, 150, kBlue);
    EXPECT_PIXEL(out, 303, 150, kBlue);
    EXPECT_PIXEL(out, 200, 150, kGreen);
    EXPECT_PIXEL(out, 200, 92, kBlack);
  }
}

TEST_F(RenderTest, TransparentFillWithStrokeDrawsOnlyTheOutline) {
  auto rect = factory_.newRect(parent(), 100, 100);
  rect->x = rect->y = 300;
  // With no fill, the black background must show through at the centre.
  rect->fill = Color::transparent();
  rect->stroke = kWhite;
  rect->strokeWidth = 4;
  rect->rotation = 45;
  const SDL_Surface* out = draw();
  EXPECT_PIXEL(out, 300, 300, kBlack);
  // The right corner of the turned square sits at 50 * sqrt(2) from the centre.
  EXPECT_PIXEL(out, 370, 300, kWhite);
}

}  // namespace
}  // namespace engine::rendertest
