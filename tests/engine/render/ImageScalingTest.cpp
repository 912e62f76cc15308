#include <filesystem>
#include <fstream>
#include <optional>

#include "RenderFixture.h"
#include "engine/render/ImageScaling.h"
#include "engine/render/PngRows.h"
#include "engine/render/RgbaSurface.h"
#include "support/BoundedChild.h"
#include "support/OddFiles.h"

namespace engine::rendertest {
namespace {

// Columns of one colour each, alternating: what a careless downscale (one
// sample per output pixel) turns into a single colour or into bands.
Color stripes(int x, int width) { return (x / width) % 2 == 0 ? kRed : kBlue; }

struct ScaleCase {
  const char* name;
  int stripeWidth;
  int toWidth;
  int tolerance;  // off the mean, for each pixel
};

class ImageScalingAverages : public ::testing::TestWithParam<ScaleCase> {};

// A 2048-wide pattern shows as the mean of its colours at any smaller width:
// at whole powers of two exactly, at other ratios no pixel is mostly one
// stripe and the row still averages out.
TEST_P(ImageScalingAverages, ShowTheMeanOfTheStripesTheyCover) {
  const ScaleCase& c = GetParam();
  SurfacePtr out = scaledRgba(painted(2048, 16, [&c](int x, int) { return stripes(x, c.stripeWidth); }), c.toWidth, 8);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->w, c.toWidth);
  ASSERT_EQ(out->h, 8);
  long red = 0;
  for (int x = 1; x < out->w - 1; ++x) {
    const Color px = pixelAt(out.get(), x, 4);
    EXPECT_TRUE(near(px, {128, 0, 128, 255}, c.tolerance)) << "at " << x;
    red += px.r;
  }
  EXPECT_NEAR(static_cast<double>(red) / (out->w - 2), 127.5, 6);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageScalingAverages,
                         ::testing::Values(ScaleCase{"halved", 1, 1024, 2}, ScaleCase{"quartered", 2, 512, 2},
                                           ScaleCase{"byAnOddRatio", 1, 700, 64},
                                           ScaleCase{"byLessThanTwo", 1, 1300, 64}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(ImageScaling, TransparentEdgesKeepTheColourOfWhatIsVisible) {
  // White on the left, transparent black on the right: a dark fringe would
  // show as grey pixels wherever the edge is partly covered.
  SurfacePtr out =
      scaledRgba(painted(2048, 32, [](int x, int) { return x < 1000 ? kWhite : Color::transparent(); }), 300, 8);
  ASSERT_TRUE(out);
  int partlyCovered = 0;
  for (int x = 0; x < out->w; ++x) {
    const Color c = pixelAt(out.get(), x, 4);
    if (c.a > 0 && c.a < 255) ++partlyCovered;
    if (c.a > 0) EXPECT_TRUE(near(c, kWhite, 2)) << "at " << x;
  }
  EXPECT_GT(partlyCovered, 0);
  // Next to the edge, transparent pixels carry the colour for later filtering.
  EXPECT_TRUE(near(pixelAt(out.get(), 147, 4), kWhite, 2));
}

TEST(ImageScaling, UpscalingBlendsNeighboursLinearly) {
  SurfacePtr out = scaledRgba(painted(2, 1, [](int x, int) { return x == 0 ? kRed : kBlue; }), 8, 1);
  ASSERT_TRUE(out);
  EXPECT_EQ(pixelAt(out.get(), 0, 0), kRed);
  EXPECT_EQ(pixelAt(out.get(), 7, 0), kBlue);
  const Color middle = pixelAt(out.get(), 4, 0);
  EXPECT_GT(middle.r, 40);
  EXPECT_GT(middle.b, middle.r);
}

TEST(ImageScaling, TheSameSizeKeepsEveryPixel) {
  SurfacePtr out = scaledRgba(painted(5, 3, [](int x, int y) { return stripes(x + y, 1); }), 5, 3);
  ASSERT_TRUE(out);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(pixelAt(out.get(), x, y), stripes(x + y, 1));
  }
}

class ImageFiles : public RenderTest {};

// Bands of colour, some see-through, with edges that cross the strips of
// rows a file is decoded in.
Color bands(int x, int y) {
  const int d = (x + 2 * y) % 90;
  if (d < 20) return Color::transparent();
  if (d < 50) return {static_cast<std::uint8_t>(x % 256), 200, static_cast<std::uint8_t>(y % 256), 255};
  return {30, static_cast<std::uint8_t>((x * y) % 256), 220, static_cast<std::uint8_t>(d < 70 ? 255 : 100)};
}
Color opaqueBands(int x, int y) {
  Color c = bands(x, y);
  c.a = 255;
  return c;
}

// Single see-through rows between solid ones of other colours, on the first
// row of a strip (right half) or its last (left half): their colour comes
// from the rows on both sides, across the boundary between strips.
Color rowBands(int x, int y) {
  const bool clear = x < 300 ? y % 64 == 63 : y % 64 == 0;
  const auto shade = static_cast<std::uint8_t>((y * 37) % 256);
  return clear ? Color::transparent() : Color{shade, static_cast<std::uint8_t>(255 - shade), 90, 255};
}

struct FileCase {
  const char* name;
  Color (*paint)(int, int);
  Uint32 format;  // as saved
};

class ScaledFiles : public RenderTest, public ::testing::WithParamInterface<FileCase> {};

// Files are halved as they are decoded, a strip of rows at a time; the
// pixels are those of the whole picture scaled in memory.
TEST_P(ScaledFiles, MatchThePictureScaledWhole) {
  const FileCase& c = GetParam();
  constexpr int kWidth = 601;
  constexpr int kHeight = 403;
  SurfacePtr whole = painted(kWidth, kHeight, c.paint);
  ASSERT_TRUE(whole);
  SurfacePtr saved(SDL_ConvertSurfaceFormat(whole.get(), c.format, 0));
  ASSERT_TRUE(saved);
  ASSERT_EQ(IMG_SavePNG(saved.get(), (resources() / "picture.png").c_str()), 0) << IMG_GetError();
  for (auto [w, h] : {std::pair{150, 100}, {200, 190}, {37, 29}}) {
    SurfacePtr fromFile = loadScaledRgba(resources() / "picture.png", w, h);
    SurfacePtr inMemory = scaledRgba(painted(kWidth, kHeight, c.paint), w, h);
    ASSERT_TRUE(fromFile);
    ASSERT_TRUE(inMemory);
    ASSERT_EQ(std::pair(fromFile->w, fromFile->h), std::pair(w, h));
    int differing = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) differing += pixelAt(fromFile.get(), x, y) == pixelAt(inMemory.get(), x, y) ? 0 : 1;
    }
    EXPECT_EQ(differing, 0) << w << " x " << h;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScaledFiles,
                         ::testing::Values(FileCase{"opaque", opaqueBands, SDL_PIXELFORMAT_RGB24},
                                           FileCase{"seeThrough", bands, SDL_PIXELFORMAT_RGBA32},
                                           FileCase{"seeThroughRows", rowBands, SDL_PIXELFORMAT_RGBA32}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(ImageFiles, AnOpaqueFileCutShortGivesNothing) {
  SurfacePtr rgb(SDL_CreateRGBSurfaceWithFormat(0, 400, 300, 24, SDL_PIXELFORMAT_RGB24));
  ASSERT_TRUE(rgb);
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 3 * 400; ++x)
      static_cast<std::uint8_t*>(rgb->pixels)[y * rgb->pitch + x] = (x * 7 + y * 13) % 256;
  }
  const std::filesystem::path whole = resources() / "whole.png";
  ASSERT_EQ(IMG_SavePNG(rgb.get(), whole.c_str()), 0) << IMG_GetError();
  std::filesystem::resize_file(whole, std::filesystem::file_size(whole) / 2);
  EXPECT_FALSE(loadScaledRgba(whole, 100, 75));
}

struct DamagedCase {
  const char* name;
  const char* bytes;
};

class DamagedFiles : public RenderTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFiles, GiveNothing) {
  const std::filesystem::path file = resources() / "damaged.png";
  std::ofstream(file, std::ios::binary) << GetParam().bytes;
  EXPECT_FALSE(loadScaledRgba(file, 10, 10));
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFiles,
                         ::testing::Values(DamagedCase{"empty", ""}, DamagedCase{"signatureOnly", "\x89PNG\r\n\x1a\n"},
                                           DamagedCase{"signatureAndNoise", "\x89PNG\r\n\x1a\nIHDRnoise"},
                                           DamagedCase{"notAPicture", "hello"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(ImageFiles, AMissingFileGivesNothing) { EXPECT_FALSE(loadScaledRgba(resources() / "absent.png", 10, 10)); }

// Shipped pictures may be links into other packages: a link to a picture is followed.
TEST_F(ImageFiles, ALinkToAPictureIsFollowed) {
  writeImage("real.png", 40, 30, [](int, int) { return kRed; });
  std::filesystem::create_symlink(resources() / "real.png", resources() / "linked.png");
  EXPECT_TRUE(PngRows::open(resources() / "linked.png"));
  EXPECT_TRUE(loadRgbaSurface(resources() / "linked.png"));
  SurfacePtr scaled = loadScaledRgba(resources() / "linked.png", 10, 10);
  ASSERT_TRUE(scaled);
  EXPECT_EQ(pixelAt(scaled.get(), 5, 5), kRed);
}

class NonRegularImage : public RenderTest, public ::testing::WithParamInterface<testsupport::oddfiles::OddFile> {};

// Opening a FIFO that nobody writes would wait for ever: in a child that an
// alarm ends, each loader gives nothing at once.
TEST_P(NonRegularImage, GivesNothingAtOnce) {
  const std::filesystem::path file = resources() / "picture.png";
  ASSERT_NO_FATAL_FAILURE(GetParam().make(file));
  const std::optional<int> status = testsupport::exitStatusInChild(
      [&file] {
        return (PngRows::open(file) ? 1 : 0) | (loadRgbaSurface(file) ? 2 : 0) | (loadScaledRgba(file, 10, 10) ? 4 : 0);
      },
      20);
  ASSERT_TRUE(status.has_value()) << "blocked on the " << GetParam().label << " (or crashed)";
  EXPECT_EQ(*status, 0) << "1: rows, 2: the whole picture, 4: the scaled picture";
}

INSTANTIATE_TEST_SUITE_P(Kinds, NonRegularImage, ::testing::ValuesIn(testsupport::oddfiles::kInPlaceOfAFile),
                         [](const auto& test) { return std::string(test.param.label); });

TEST(RgbaSurfaceOpacity, IsOpaqueOnlyWhenEveryPixelIs) {
  EXPECT_TRUE(isOpaque(painted(7, 5, [](int, int) { return kRed; }).get()));
  EXPECT_FALSE(isOpaque(painted(7, 5, [](int x, int y) {
                          return x == 6 && y == 4 ? Color{255, 0, 0, 254} : kRed;
                        }).get()));
}

}  // namespace
}  // namespace engine::rendertest
