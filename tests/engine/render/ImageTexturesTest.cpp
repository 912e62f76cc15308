/*
 * Checks a cache of image textures on a small software renderer: one entry per file and drawn
 * size, least recently used entries swept out by frame number, failed loads remembered, and
 * opacity taken from the pixels. The tests pass the frame numbers in themselves, so ageing needs
 * no real frames.
 */
#include "RenderFixture.h"
#include "engine/render/ImageTextures.h"

namespace engine::rendertest {
namespace {

class ImageTexturesTest : public RenderTest {
 protected:
  ImageTexturesTest() : canvas_(makeRgbaSurface(64, 64)), renderer_(SDL_CreateSoftwareRenderer(canvas_.get())) {}

  ImageTextures textures() { return ImageTextures(renderer_.get(), resources()); }

  // Declared before the renderer because that draws into this surface: it must be built first and
  // destroyed last.
  SurfacePtr canvas_;
  RendererPtr renderer_;
};

TEST_F(ImageTexturesTest, KeepsAnEntryForEachDrawnSize) {
  writeSolid("images/tile.png", 200, 100, kGreen);
  ImageTextures cache = textures();
  const ImageTextures::Entry& small = cache.get("images/tile.png", 50, 25, 1);
  const ImageTextures::Entry& large = cache.get("images/tile.png", 100, 50, 1);
  ASSERT_TRUE(small.texture);
  ASSERT_TRUE(large.texture);
  EXPECT_EQ(cache.size(), 2u);
  // Same file and size in a later frame gives the same object, and the reference taken before the
  // second size was added still holds.
  EXPECT_EQ(&cache.get("images/tile.png", 50, 25, 2), &small);
  int w = 0;
  int h = 0;
  SDL_QueryTexture(small.texture.get(), nullptr, nullptr, &w, &h);
  EXPECT_EQ(std::pair(w, h), std::pair(50, 25));
  EXPECT_EQ(std::pair(large.width, large.height), std::pair(100, 50));
}

TEST_F(ImageTexturesTest, SweepDropsWhatIsUnusedAndKeepsWhatIsDrawn) {
  writeSolid("images/once.png", 20, 20, kRed);
  writeSolid("images/always.png", 20, 20, kBlue);
  ImageTextures cache = textures();
  cache.get("images/once.png", 20, 20, 1);
  for (std::uint64_t frame = 1; frame <= kKeepUnusedFrames + 10; ++frame) cache.get("images/always.png", 20, 20, frame);
  // The first image was last used in frame 1, kKeepUnusedFrames + 9 frames ago; the other was used
  // in this very frame.
  cache.sweep(kKeepUnusedFrames + 10);
  EXPECT_EQ(cache.size(), 1u);
  // Asked for again, it loads again.
  EXPECT_TRUE(cache.get("images/once.png", 20, 20, kKeepUnusedFrames + 11).texture);
  EXPECT_EQ(cache.size(), 2u);
}

TEST_F(ImageTexturesTest, RemembersFailuresUntilTheyGoUnused) {
  ImageTextures cache = textures();
  EXPECT_FALSE(cache.get("images/absent.png", 10, 10, 1).texture);
  EXPECT_FALSE(cache.get("images/absent.png", 10, 10, 2).texture);
  EXPECT_EQ(cache.size(), 1u);
  // Last asked for in frame 2, the failed entry is now kKeepUnusedFrames + 1 frames old.
  cache.sweep(kKeepUnusedFrames + 3);
  EXPECT_EQ(cache.size(), 0u);
}

struct OpacityCase {
  const char* name;
  Color corner;
  bool opaque;
};

class ImageOpacity : public ImageTexturesTest, public ::testing::WithParamInterface<OpacityCase> {};

TEST_P(ImageOpacity, IsRecordedFromThePixelsDrawn) {
  const OpacityCase& c = GetParam();
  // Only the last pixel differs, so a scan that stops early would miss it. Drawing at the file's
  // own size keeps scaling from mixing it with its neighbours.
  writeImage("images/corner.png", 4, 4, [&c](int x, int y) { return x == 3 && y == 3 ? c.corner : kRed; });
  ImageTextures cache = textures();
  EXPECT_EQ(cache.get("images/corner.png", 4, 4, 1).opaque, c.opaque);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageOpacity,
                         ::testing::Values(OpacityCase{"everyPixelSolid", kBlue, true},
                                           OpacityCase{"oneNearlySolid", {0, 0, 255, 254}, false},
                                           OpacityCase{"oneTransparent", Color::transparent(), false}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace engine::rendertest
