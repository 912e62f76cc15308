/*
 * Draws text and judges it by where its bright pixels fall rather than by comparing glyph shapes,
 * so the tests do not depend on exact font outlines. A scan of the canvas gathers the count and
 * extent of the ink, which is then held against the text's measured size, its block or its
 * opacity. Text is white on black unless a test recolours it, because the scan recognises ink by
 * brightness.
 */
#include "RenderFixture.h"
#include "engine/render/Screenshot.h"

namespace engine::rendertest {
namespace {

// Where bright pixels are in a region of the output.
struct Ink {
  int count = 0;
  // The extents start inside out, so the first bright pixel sets all four. Without ink they stay
  // that way and mean nothing; check count first.
  int left = 1 << 30;
  int right = -1;
  int top = 1 << 30;
  int bottom = -1;
  // The midpoint of the extent, not an average weighted by pixels.
  double meanX() const { return (left + right) / 2.0; }
};

// The region's right and bottom are exclusive and are cut to the surface, while the returned right
// and bottom are the last pixels that hold ink.
Ink inkIn(const SDL_Surface* s, int left, int top, int right, int bottom) {
  Ink ink;
  for (int y = std::max(0, top); y < std::min(bottom, s->h); ++y) {
    for (int x = std::max(0, left); x < std::min(right, s->w); ++x) {
      const Color c = pixelAt(s, x, y);
      // Skips pixels dimmer than about a quarter of white (192 of 765), such as the faint fringes
      // of smoothed glyphs.
      if (c.r + c.g + c.b < 192) continue;
      ++ink.count;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  }
  return ink;
}

Ink inkEverywhere(const SDL_Surface* s) { return inkIn(s, 0, 0, s->w, s->h); }

class TextDrawing : public RenderTest {
 protected:
  std::shared_ptr<Text> addText(const std::string& words, std::string_view font, double size) {
    auto text = factory_.newText(parent(), words, std::string(font), size);
    text->anchorX = text->anchorY = 0;
    text->x = 100;
    text->y = 100;
    text->color = kWhite;
    return text;
  }
};

TEST_F(TextDrawing, InkStaysWithinTheTextBox) {
  for (std::string_view font : {fonts::System, fonts::SystemBold, fonts::RoundedBold}) {
    SCOPED_TRACE(font);
    // Removes the previous font's line, whose ink would otherwise be measured too.
    parent()->clear();
    auto text = addText("Hello, scales", font, 40);
    const Size size = text->contentSize();
    const SDL_Surface* out = draw();
    const Ink ink = inkEverywhere(out);
    EXPECT_GT(ink.count, 200);
    // One pixel of slack on each side leaves room for smoothing and rounding.
    EXPECT_GE(ink.left, 100 - 1);
    EXPECT_GE(ink.top, 100 - 1);
    EXPECT_LE(ink.right, 100 + size.width + 1);
    EXPECT_LE(ink.bottom, 100 + size.height + 1);
    EXPECT_LT(ink.right - ink.left, size.width + 2);
    // Guards against a measured width far larger than the words drawn.
    EXPECT_GT(ink.right - ink.left, size.width * 0.8);
  }
}

TEST_F(TextDrawing, TextIsDrawnInItsColourAndOpacity) {
  auto text = addText("MMMM", fonts::SystemBold, 60);
  text->color = {255, 0, 0, 255};
  text->alpha = 0.5;
  const SDL_Surface* out = draw();
  int brightest = 0;
  for (int y = 100; y < 170; ++y) {
    for (int x = 100; x < 300; ++x) {
      const Color c = pixelAt(out, x, y);
      EXPECT_LE(c.g, 8);
      EXPECT_LE(c.b, 8);
      // Glyph edges are dimmer than their insides, so the brightest pixel is the one that shows
      // the opacity: 255 * 0.5 is about 128.
      brightest = std::max(brightest, int{c.r});
    }
  }
  EXPECT_NEAR(brightest, 128, 8);
}

TEST_F(TextDrawing, ASharperOutputDrawsTheSameLineLarger) {
  addText("Pentatonic", fonts::System, 30);
  const Ink small = inkEverywhere(draw());
  // The new size makes the fixture build a new canvas, overwriting nothing measured in the first;
  // Ink holds plain numbers and outlives the old surface.
  const Ink large = inkEverywhere(draw(2048, 1536));
  EXPECT_NEAR(large.right - large.left, 2.0 * (small.right - small.left), 6);
  EXPECT_NEAR(large.left, 2.0 * small.left, 3);
}

// Bounds for the middle of a short line in a block spanning x = 100..700: near 100 for left,
// around 400 for centre and near 700 for right.
struct AlignCase {
  TextAlign align;
  double lowMeanX;
  double highMeanX;
};

class TextAlignment : public TextDrawing, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignment, LinesSitWhereTheirAlignmentPutsThemInTheBlock) {
  auto block = factory_.newTextBlock(parent(), "Hi", std::string(fonts::System), 40, 600, 0);
  block->anchorX = block->anchorY = 0;
  block->x = 100;
  block->y = 300;
  block->color = kWhite;
  block->align = GetParam().align;
  const Ink ink = inkEverywhere(draw());
  EXPECT_GT(ink.count, 50);
  EXPECT_GT(ink.meanX(), GetParam().lowMeanX);
  EXPECT_LT(ink.meanX(), GetParam().highMeanX);
}

INSTANTIATE_TEST_SUITE_P(Alignments, TextAlignment,
                         ::testing::Values(AlignCase{TextAlign::Left, 100, 150}, AlignCase{TextAlign::Centre, 380, 420},
                                           AlignCase{TextAlign::Right, 650, 700}));

TEST_F(TextDrawing, BlocksOfFixedHeightCutOffTheOverflow) {
  auto block = factory_.newTextBlock(parent(), "one two three four five six seven eight nine ten",
                                     std::string(fonts::System), 30, 120, 60);
  block->anchorX = block->anchorY = 0;
  block->x = block->y = 100;
  block->color = kWhite;
  // Makes sure the words wrap into enough lines to overflow the 60 unit height; otherwise the
  // empty area below would prove nothing.
  ASSERT_GT(block->lines().size(), 3u);
  const SDL_Surface* out = draw();
  EXPECT_GT(inkIn(out, 100, 100, 220, 160).count, 100);
  // The block ends at y = 160, and the search below it covers the full width of the canvas.
  EXPECT_EQ(inkIn(out, 0, 161, 1024, 768).count, 0);
}

TEST_F(TextDrawing, SharpAndFlatSignsShowInTheRoundedFont) {
  addText("\u266F\u266D", fonts::RoundedBold, 60);
  EXPECT_GT(inkEverywhere(draw()).count, 100);
}

TEST_F(TextDrawing, WithoutFontFilesTextDrawsNothing) {
  testsupport::TempDir empty;
  auto fontless = std::make_shared<FontLibrary>(empty.path());
  DisplayFactory factory(scheduler_, fontless, nullptr);
  auto text = factory.newText(parent(), "Chromatic", std::string(fonts::System), 40);
  text->color = kWhite;
  // Drawn with the empty library rather than through draw(), which would use the fixture's own
  // fonts.
  SurfacePtr out = renderToSurface(root(), resources(), *fontless, 1024, 768);
  ASSERT_TRUE(out);
  EXPECT_EQ(inkEverywhere(out.get()).count, 0);
}

}  // namespace
}  // namespace engine::rendertest
