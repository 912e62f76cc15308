/*
 * Checks how the per-application documents folder is chosen: an absolute XDG_DATA_HOME first, then
 * .local/share under HOME, then the same under the account's home. The choice is tested in three
 * ways: with plain values through documentsDirFrom, with the real process environment, which is
 * changed and put back around each check, and with injected lookup functions.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "engine/files/DocumentsDir.h"

namespace engine {
namespace {

// An empty expected value stands for no folder at all and is turned into nullopt before comparing.
struct DocumentsCase {
  std::string_view label;
  std::string_view xdgDataHome;
  std::string_view home;
  std::string_view expected;
};

void PrintTo(const DocumentsCase& c, std::ostream* out) { *out << c.label; }

class DocumentsDirFrom : public ::testing::TestWithParam<DocumentsCase> {};

TEST_P(DocumentsDirFrom, FollowsXdgThenHome) {
  const auto& c = GetParam();
  const auto expected = c.expected.empty() ? std::nullopt : std::optional{std::filesystem::path{c.expected}};
  EXPECT_EQ(documentsDirFrom(c.xdgDataHome, c.home, "demo-app"), expected);
}

// A relative path is passed over rather than resolved: "data/xdg" falls through to the home
// folder, and with "ana" as home nothing is left.
INSTANTIATE_TEST_SUITE_P(
    Environments, DocumentsDirFrom,
    ::testing::Values(DocumentsCase{"XdgWins", "/data/xdg", "/home/ana", "/data/xdg/demo-app"},
                      DocumentsCase{"XdgWithTrailingSlash", "/data/xdg/", "/home/ana", "/data/xdg/demo-app"},
                      DocumentsCase{"XdgUnset", "", "/home/ana", "/home/ana/.local/share/demo-app"},
                      DocumentsCase{"XdgRelativeIsIgnored", "data/xdg", "/home/ana", "/home/ana/.local/share/demo-app"},
                      DocumentsCase{"NothingUsable", "", "", ""},
                      DocumentsCase{"RelativeHomeIsUnusable", "", "ana", ""}),
    [](const auto& c) { return std::string{c.param.label}; });

// Sets or unsets an environment variable for the scope of a test.
class EnvironmentOverride {
 public:
  EnvironmentOverride(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      // Copied into a string before the variable is changed, because setenv may invalidate the
      // pointer getenv returned.
      old_ = old;
    }
    apply(value);
  }
  // A copy would restore the variable a second time, possibly after a later override.
  EnvironmentOverride(const EnvironmentOverride&) = delete;
  EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;
  // A variable that was not set before is unset again, not left empty.
  ~EnvironmentOverride() { apply(old_); }

 private:
  void apply(const std::optional<std::string>& value) {
    if (value) {
      setenv(name_, value->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

  // Only the pointer is kept, so the name must outlive this object; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DefaultDocumentsDir, ReadsTheEnvironment) {
  {
    const EnvironmentOverride xdg{"XDG_DATA_HOME", "/data/xdg"};
    const EnvironmentOverride home{"HOME", "/home/ana"};
    EXPECT_EQ(defaultDocumentsDir("demo-app"), std::filesystem::path{"/data/xdg/demo-app"});
  }
  {
    // The overrides of the block above have already been undone here, so the two settings do not
    // mix.
    const EnvironmentOverride xdg{"XDG_DATA_HOME", std::nullopt};
    const EnvironmentOverride home{"HOME", "/home/ana"};
    EXPECT_EQ(defaultDocumentsDir("demo-app"), std::filesystem::path{"/home/ana/.local/share/demo-app"});
  }
}

// Answers any name other than HOME with the XDG value. The lambdas capture by value because they
// outlive this function's parameters.
DocumentsLookup lookupOf(std::string xdgDataHome, std::string home, std::string accountHome) {
  return {[=](const char* name) { return std::string_view{name} == "HOME" ? home : xdgDataHome; },
          [=] { return accountHome; }};
}

TEST(DefaultDocumentsDir, IsNoneWithoutEnvironmentOrAccountEntry) {
  EXPECT_EQ(defaultDocumentsDir("demo-app", lookupOf("", "", "")), std::nullopt);
  EXPECT_EQ(defaultDocumentsDir("demo-app", lookupOf("", "relative", "")), std::nullopt);
  EXPECT_EQ(defaultDocumentsDir("demo-app", lookupOf("", "", "/home/ana")),
            std::filesystem::path{"/home/ana/.local/share/demo-app"});
  EXPECT_EQ(defaultDocumentsDir("demo-app", lookupOf("/data/xdg", "", "")),
            std::filesystem::path{"/data/xdg/demo-app"});
}

// Leaves the environment empty and lets the real account lookup answer. The home folder differs
// from machine to machine, so the checks are limited to an absolute path ending in share/demo-app.
TEST(DefaultDocumentsDir, FallsBackToTheAccountsHomeWithoutHome) {
  const EnvironmentOverride xdg{"XDG_DATA_HOME", std::nullopt};
  const EnvironmentOverride home{"HOME", std::nullopt};

  const auto documents = defaultDocumentsDir("demo-app");

  ASSERT_TRUE(documents.has_value());
  EXPECT_TRUE(documents->is_absolute());
  EXPECT_EQ(documents->filename(), "demo-app");
  EXPECT_EQ(documents->parent_path().filename(), "share");
}

}  // namespace
}  // namespace engine
