/*
 * Measures, looks up and renders text through a FontLibrary whose folder is a temporary directory
 * of links to system fonts, so a test decides which faces exist. The fixture links its faces
 * before it builds its library; tests about absent or odd files fill a folder themselves and build
 * their own. Width is the main evidence of the face in use: equal widths stand for one face,
 * unequal ones for two, and a fixed multiple of the size for the estimate made without a face.
 * Where opening a file could block, the library runs in a child process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/text/FontLibrary.h"
#include "support/BoundedChild.h"
#include "support/OddFiles.h"
#include "support/TempDir.h"

namespace engine {
namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kComfortaa = "/usr/share/fonts/truetype/comfortaa/";

// A fonts folder laid out as the shipped tree's, linking the system's faces.
class FontsFolder {
 public:
  // The target is not checked: on a machine without the font the link dangles and only a later
  // measurement shows it. A name that is already taken throws.
  FontsFolder& link(const std::filesystem::path& from, const std::string& name) {
    std::filesystem::create_symlink(from, dir_ / name);
    return *this;
  }
  // Comfortaa-Regular stays out because FontNames links it itself, and a second link of that name
  // would throw.
  FontsFolder& shipped() {
    return link(std::string(kComfortaa) + "Comfortaa-Bold.ttf", "Comfortaa-Bold.ttf")
        .link(std::string(kDejaVu) + "DejaVuSans.ttf", "DejaVuSans.ttf")
        .link(std::string(kDejaVu) + "DejaVuSans-Bold.ttf", "DejaVuSans-Bold.ttf");
  }
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  testsupport::TempDir dir_;
};

class FontLibraryTest : public ::testing::Test {
 protected:
  // The comma operator links the files first and then hands over the path. It relies on folder_
  // being declared above fonts_, since members are initialised in declaration order; swapped, it
  // would use a folder that is not constructed yet.
  FontLibraryTest() : fonts_((folder_.shipped(), folder_.path())) {}
  FontsFolder folder_;
  FontLibrary fonts_;
};

TEST_F(FontLibraryTest, LongerAndLargerTextMeasuresWider) {
  for (std::string_view font : {fonts::System, fonts::SystemBold, fonts::RoundedBold}) {
    SCOPED_TRACE(font);
    const double one = fonts_.measureLine(font, 20, "C").width;
    const double three = fonts_.measureLine(font, 20, "C D E").width;
    EXPECT_GT(one, 0);
    EXPECT_GT(three, 2 * one);
    EXPECT_NEAR(fonts_.measureLine(font, 40, "C D E").width, 2 * three, 0.1 * three);
    EXPECT_EQ(fonts_.measureLine(font, 20, "").width, 0);
  }
}

TEST_F(FontLibraryTest, LineHeightsArePositiveAndGrowWithTheSize) {
  for (std::string_view font : {fonts::System, fonts::SystemBold, fonts::RoundedBold}) {
    SCOPED_TRACE(font);
    const double small = fonts_.lineHeight(font, 20);
    EXPECT_GT(small, 20);
    EXPECT_LT(small, 40);
    EXPECT_NEAR(fonts_.lineHeight(font, 40), 2 * small, 0.1 * small);
    EXPECT_EQ(fonts_.measureLine(font, 20, "Ab").height, small);
  }
}

TEST_F(FontLibraryTest, BoldAndRoundedFacesDifferFromTheSystemFace) {
  const std::string_view sample = "Major scale in A";
  const double system = fonts_.measureLine(fonts::System, 30, sample).width;
  // A face that silently fell back to the system one would give exactly the same width.
  EXPECT_NE(fonts_.measureLine(fonts::SystemBold, 30, sample).width, system);
  EXPECT_NE(fonts_.measureLine(fonts::RoundedBold, 30, sample).width, system);
}

struct NameCase {
  const char* name;
  const char* file;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class FontNames : public FontLibraryTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(FontNames, MapToFilesInTheFontsFolder) {
  // The fixture has already built fonts_ here, so a list of files taken at construction would miss
  // this face.
  folder_.link(std::string(kComfortaa) + "Comfortaa-Regular.ttf", "Comfortaa-Regular.ttf");
  EXPECT_EQ(fonts_.fileFor(GetParam().name), folder_.path() / GetParam().file);
}

// A face can be asked for by its file's name without the extension, but an unknown name, one with
// folders in it and the empty one end at the system face.
INSTANTIATE_TEST_SUITE_P(
    Names, FontNames,
    ::testing::Values(NameCase{"ArialRoundedMTBold", "Comfortaa-Bold.ttf"}, NameCase{"system", "DejaVuSans.ttf"},
                      NameCase{"systemBold", "DejaVuSans-Bold.ttf"},
                      NameCase{"Comfortaa-Regular", "Comfortaa-Regular.ttf"}, NameCase{"Helvetica", "DejaVuSans.ttf"},
                      NameCase{"../fonts/Comfortaa-Regular", "DejaVuSans.ttf"}, NameCase{"", "DejaVuSans.ttf"}));

TEST_F(FontLibraryTest, UnknownNamesMeasureAsTheSystemFace) {
  EXPECT_EQ(fonts_.measureLine("Helvetica", 24, "Dorian").width, fonts_.measureLine(fonts::System, 24, "Dorian").width);
}

TEST_F(FontLibraryTest, LinesWithSignsTheRoundedFaceLacksUseTheSystemFace) {
  const std::string_view sharp = "F\u266F";
  // One sign the face lacks moves the whole line, the F included, to the system face.
  EXPECT_EQ(fonts_.measureLine(fonts::RoundedBold, 30, sharp).width,
            fonts_.measureLine(fonts::System, 30, sharp).width);
  // With a plain # the two faces do differ, so the equality above is no coincidence.
  EXPECT_NE(fonts_.measureLine(fonts::RoundedBold, 30, "F#").width, fonts_.measureLine(fonts::System, 30, "F#").width);
}

TEST_F(FontLibraryTest, RenderedLinesCarryTheColourOverTransparency) {
  SurfacePtr line = fonts_.renderLine(fonts::System, 32, "Lydian", {0, 200, 0, 255});
  ASSERT_TRUE(line);
  EXPECT_NEAR(line->w, fonts_.measureLine(fonts::System, 32, "Lydian").width, 2);
  // The cast drops the fraction: a line height of 37.9 asks for 37 rows.
  EXPECT_EQ(line->h, static_cast<int>(fonts_.lineHeight(fonts::System, 32)));
  // RGBA32 puts the bytes in the order red, green, blue, alpha on any machine, which the indices
  // 0, 1 and 3 below rely on.
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(line.get(), SDL_PIXELFORMAT_RGBA32, 0));
  ASSERT_TRUE(rgba);
  int opaque = 0;
  int clear = 0;
  for (int y = 0; y < rgba->h; ++y) {
    // Rows are pitch bytes apart, which may be more than 4 * w.
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) {
      const std::uint8_t* px = row + 4 * x;
      if (px[3] == 0) ++clear;
      // Alpha from 1 to 200, as at the edges of letters, is counted neither as opaque nor as
      // clear.
      if (px[3] > 200) {
        ++opaque;
        EXPECT_EQ(px[1], 200);
        EXPECT_EQ(px[0], 0);
      }
    }
  }
  EXPECT_GT(opaque, 50);
  EXPECT_GT(clear, opaque);
}

TEST_F(FontLibraryTest, ALineWiderThanTheLimitIsCutToIt) {
  const std::string text(4000, 'W');
  // Measuring has no such limit, which proves that the text is far too wide and that the cut
  // happens in rendering.
  ASSERT_GT(fonts_.measureLine(fonts::System, 48, text).width, 4 * FontLibrary::kMaxLinePixels);
  SurfacePtr line = fonts_.renderLine(fonts::System, 48, text, Color::white());
  ASSERT_TRUE(line);
  EXPECT_LE(line->w, FontLibrary::kMaxLinePixels);
  EXPECT_GT(line->w, FontLibrary::kMaxLinePixels * 9 / 10);
}

TEST_F(FontLibraryTest, EmptyLinesRenderNothing) { EXPECT_FALSE(fonts_.renderLine(fonts::System, 20, "", {})); }

TEST(FontLibraryWithoutFiles, EstimatesMeasuresAndRendersNothing) {
  FontsFolder empty;
  FontLibrary fonts(empty.path());
  // The second round asks again once the faces have failed to load, and must get the same answers.
  for (int round = 0; round < 2; ++round) {
    EXPECT_DOUBLE_EQ(fonts.measureLine(fonts::RoundedBold, 20, "abc").width, 0.55 * 20 * 3);
    // The estimate is 0.55 of the size per character, not per byte: the sharp sign takes three
    // bytes in UTF-8, yet the two characters give 22, where four bytes would give 44.
    EXPECT_DOUBLE_EQ(fonts.measureLine(fonts::System, 20, "\u266Fb").width, 0.55 * 20 * 2);
    EXPECT_DOUBLE_EQ(fonts.lineHeight(fonts::System, 20), 1.2 * 20);
    EXPECT_FALSE(fonts.renderLine(fonts::System, 20, "abc", Color::white()));
  }
}

TEST(FontLibraryWithoutFiles, AMissingFaceDoesNotDisturbTheOthers) {
  FontsFolder partial;
  partial.link(std::string(kDejaVu) + "DejaVuSans.ttf", "DejaVuSans.ttf");
  FontLibrary fonts(partial.path());
  // A missing known face is estimated, 33 here, rather than replaced by the system face that is
  // present.
  EXPECT_DOUBLE_EQ(fonts.measureLine(fonts::RoundedBold, 20, "abc").width, 0.55 * 20 * 3);
  EXPECT_NE(fonts.measureLine(fonts::System, 20, "abc").width, 0.55 * 20 * 3);
  EXPECT_TRUE(fonts.renderLine(fonts::System, 20, "abc", Color::white()));
}

class NonRegularFontFile : public ::testing::TestWithParam<testsupport::oddfiles::OddFile> {};

// Opening a FIFO that nobody writes would wait for ever: in a child that an
// alarm ends, the face is taken for a missing one at once and the others
// measure and draw as before.
TEST_P(NonRegularFontFile, CountsAsMissingAtOnce) {
  FontsFolder folder;
  folder.link(std::string(kDejaVu) + "DejaVuSans.ttf", "DejaVuSans.ttf");
  ASSERT_NO_FATAL_FAILURE(GetParam().make(folder.path() / "Comfortaa-Bold.ttf"));
  const std::optional<int> status = testsupport::exitStatusInChild(
      [&folder] {
        FontLibrary fonts(folder.path());
        const bool estimated = fonts.measureLine(fonts::RoundedBold, 20, "abc").width == 0.55 * 20 * 3;
        const bool drawn = static_cast<bool>(fonts.renderLine(fonts::System, 20, "abc", Color::white()));
        // Each failure has its own bit, so the exit status names them both: 3 means that the face
        // was read and the system face did not draw.
        return (estimated ? 0 : 1) | (drawn ? 0 : 2);
      },
      20);
  ASSERT_TRUE(status.has_value()) << "blocked on the " << GetParam().label << " (or crashed)";
  EXPECT_EQ(*status, 0) << "1: the face was read, 2: the system face no longer draws";
}

INSTANTIATE_TEST_SUITE_P(Kinds, NonRegularFontFile, ::testing::ValuesIn(testsupport::oddfiles::kInPlaceOfAFile),
                         [](const auto& test) { return std::string(test.param.label); });

TEST(FontLibraryLifetime, LibrariesMayOverlapAndOutliveEachOther) {
  FontsFolder folder;
  folder.link(std::string(kDejaVu) + "DejaVuSans.ttf", "DejaVuSans.ttf");
  auto first = std::make_unique<FontLibrary>(folder.path());
  const double width = first->measureLine(fonts::System, 20, "Mixolydian").width;
  FontLibrary second(folder.path());
  // The second library has loaded nothing yet, so its first use of the font comes after the first
  // library is gone; anything the two share has to survive that.
  first.reset();
  EXPECT_EQ(second.measureLine(fonts::System, 20, "Mixolydian").width, width);
  EXPECT_TRUE(second.renderLine(fonts::System, 20, "Mixolydian", Color::white()));
}

}  // namespace
}  // namespace engine
