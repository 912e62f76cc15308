/*
 * Checks that names are joined onto a base folder only when they cannot lead out of it, first
 * through pathInside and then through Files, which applies the same rule to its two folders.
 * Refused names give nullopt and accepted ones give a path without redundant dots or slashes. The
 * last tests cover construction of Files, which creates the documents folder when needed and
 * leaves the resources folder alone.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "engine/files/Files.h"
#include "engine/files/PathInside.h"
#include "support/TempDir.h"

namespace engine {
namespace {

using namespace std::string_literals;

struct RefusedName {
  std::string_view label;
  // An owning string, because the case with an embedded NUL is built from a temporary that a view
  // would outlive.
  std::string name;
};

void PrintTo(const RefusedName& c, std::ostream* out) { *out << c.label; }

class PathInsideRefuses : public ::testing::TestWithParam<RefusedName> {};

TEST_P(PathInsideRefuses, NameThatCouldLeaveTheBase) { EXPECT_EQ(pathInside("/base", GetParam().name), std::nullopt); }

// A ".." component is refused wherever it stands, even when the result would stay inside:
// "a/../b.json" would resolve to /base/b.json and is still refused. The s suffix on the last case
// keeps the text after the NUL; as a plain literal it would shrink to the acceptable "good.json".
INSTANTIATE_TEST_SUITE_P(Names, PathInsideRefuses,
                         ::testing::Values(RefusedName{"Empty", ""}, RefusedName{"Absolute", "/etc/passwd"},
                                           RefusedName{"DoubleSlashAbsolute", "//etc/passwd"},
                                           RefusedName{"Parent", ".."}, RefusedName{"ParentFirst", "../secret.json"},
                                           RefusedName{"ParentInMiddleEscaping", "a/../../secret.json"},
                                           RefusedName{"ParentInMiddleStayingInside", "a/../b.json"},
                                           RefusedName{"ParentLast", "images/.."},
                                           RefusedName{"ParentAfterTrailingSlash", "images/../"},
                                           RefusedName{"BaseItself", "."}, RefusedName{"BaseItselfWithSlash", "./"},
                                           RefusedName{"EmbeddedNul", "good.json\0../../x"s}),
                         [](const auto& c) { return std::string{c.param.label}; });

struct AcceptedName {
  std::string_view label;
  std::string_view name;
  std::string_view expected;
};

void PrintTo(const AcceptedName& c, std::ostream* out) { *out << '"' << c.name << '"'; }

class PathInsideAccepts : public ::testing::TestWithParam<AcceptedName> {};

TEST_P(PathInsideAccepts, NameInsideTheBase) {
  // Paths compare component by component, so a doubled slash would compare equal anyway, but a
  // leftover "." component would not. The dot cases therefore do prove that the dots are removed.
  EXPECT_EQ(pathInside("/base", GetParam().name), std::filesystem::path{GetParam().expected});
}

// Only a component that is exactly ".." is special, so "..hidden.." is an ordinary name. The tilde
// stays literal and is not expanded to a home folder.
INSTANTIATE_TEST_SUITE_P(Names, PathInsideAccepts,
                         ::testing::Values(AcceptedName{"Plain", "settings.json", "/base/settings.json"},
                                           AcceptedName{"Nested", "images/note.png", "/base/images/note.png"},
                                           AcceptedName{"LeadingDot", "./a.json", "/base/a.json"},
                                           AcceptedName{"DotInMiddle", "images/./note.png", "/base/images/note.png"},
                                           AcceptedName{"DoubledSlash", "images//note.png", "/base/images/note.png"},
                                           AcceptedName{"DotsInsideName", "..hidden..", "/base/..hidden.."},
                                           AcceptedName{"Tilde", "~", "/base/~"}),
                         [](const auto& c) { return std::string{c.param.label}; });

TEST(Files, JoinsNamesOntoTheirOwnFolder) {
  const testsupport::TempDir scratch;
  const Files files{scratch / "resources", scratch / "documents"};

  EXPECT_EQ(files.resourcePath("scales/major.xml"), scratch / "resources" / "scales/major.xml");
  EXPECT_EQ(files.documentsPath("settings.json"), scratch / "documents" / "settings.json");
  // The target is the sibling documents folder, which Files itself manages, yet a resource name
  // may not reach it.
  EXPECT_EQ(files.resourcePath("../documents/settings.json"), std::nullopt);
  EXPECT_EQ(files.documentsPath("/etc/passwd"), std::nullopt);
}

TEST(Files, CreatesMissingDocumentsFolderWithParents) {
  const testsupport::TempDir scratch;
  // Neither "a" nor "b" exists yet, so creating just the last folder would fail.
  const auto documents = scratch / "a" / "b" / "nimbrel";

  const Files files{scratch / "resources", documents};

  EXPECT_TRUE(std::filesystem::is_directory(documents));
  EXPECT_EQ(files.documentsDir(), documents);
  EXPECT_FALSE(std::filesystem::exists(scratch / "resources"));
}

TEST(Files, KeepsAnExistingDocumentsFolderAndItsContent) {
  const testsupport::TempDir scratch;
  std::filesystem::create_directory(scratch / "documents");
  // A child inside the folder shows that it was kept, not removed and made again.
  std::filesystem::create_directory(scratch / "documents" / "kept");

  const Files files{scratch / "resources", scratch / "documents"};

  EXPECT_TRUE(std::filesystem::is_directory(scratch / "documents" / "kept"));
}

}  // namespace
}  // namespace engine
