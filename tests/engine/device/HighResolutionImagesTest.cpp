/*
 * Checks two free functions with tables of cases: one decides from screen density and model
 * whether high resolution images are used, the other turns an image's file name into its high
 * resolution name. Each table has its own parameterized test, and the cases sit close to the
 * limits where the answer changes.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/device/HighResolutionImages.h"

namespace engine {
namespace {

struct DensityCase {
  double pixelsPerContentUnit;
  std::string_view model;
  bool expected;
};

// Without this GoogleTest would print the struct as raw bytes; it shows, for example, 0.8 on iPad.
void PrintTo(const DensityCase& c, std::ostream* out) { *out << c.pixelsPerContentUnit << " on " << c.model; }

class UsesHighResolutionImages : public ::testing::TestWithParam<DensityCase> {};

TEST_P(UsesHighResolutionImages, FollowsDensityAndModel) {
  const auto& c = GetParam();
  EXPECT_EQ(usesHighResolutionImages(c.pixelsPerContentUnit, c.model), c.expected);
}

// A Desktop needs a density of at least 1.0: 0.99 is refused. For iPad and iPhone4 0.8 is enough
// and 0.79 is not. The model has to match in full and by case, so iPad2 and ipad at 0.8 are
// refused.
INSTANTIATE_TEST_SUITE_P(Screens, UsesHighResolutionImages,
                         ::testing::Values(DensityCase{1.0, "Desktop", true}, DensityCase{0.99, "Desktop", false},
                                           DensityCase{2.0, "Desktop", true}, DensityCase{0.8, "Desktop", false},
                                           DensityCase{0.8, "iPad", true}, DensityCase{0.8, "iPhone4", true},
                                           DensityCase{0.79, "iPad", false}, DensityCase{0.79, "iPhone4", false},
                                           DensityCase{0.8, "iPad2", false}, DensityCase{0.8, "ipad", false},
                                           DensityCase{0.8, "Kindle Fire", false},
                                           DensityCase{0.5, "Nook Color", false}));

struct NameCase {
  std::string_view file;
  std::string_view expected;
};

// The quotes keep the empty name visible in the output.
void PrintTo(const NameCase& c, std::ostream* out) { *out << '"' << c.file << '"'; }

class HighResolutionName : public ::testing::TestWithParam<NameCase> {};

TEST_P(HighResolutionName, InsertsSuffixBeforeTheExtension) {
  EXPECT_EQ(highResolutionName(GetParam().file), GetParam().expected);
}

// The suffix goes before the last dot of the file name itself. A dot in a folder does not count,
// so images.v2/note becomes images.v2/note@2, and neither does one that starts the name, as in
// .hidden. With several dots only the last one matters, and an empty name gives just the suffix.
INSTANTIATE_TEST_SUITE_P(Files, HighResolutionName,
                         ::testing::Values(NameCase{"images/note.png", "images/note@2.png"},
                                           NameCase{"note.png", "note@2.png"}, NameCase{"images/note", "images/note@2"},
                                           NameCase{"note", "note@2"},
                                           NameCase{"images/note.sharp.png", "images/note.sharp@2.png"},
                                           NameCase{"images.v2/note", "images.v2/note@2"},
                                           NameCase{"images.v2/note.png", "images.v2/note@2.png"},
                                           NameCase{"images/.hidden", "images/.hidden@2"}, NameCase{"", "@2"}));

}  // namespace
}  // namespace engine
