/*
 * Passes argument lists to parseCommandLine and checks the options it returns, or the one-line
 * error when it returns none.
 */
#include <gtest/gtest.h>

#include "engine/shell/CommandLine.h"

namespace engine {
namespace {

TEST(CommandLine, ReadsEveryOption) {
  const auto r = parseCommandLine(
      {"--data-dir", "/tmp/d", "--headless", "--script", "s.txt", "--window", "800x600", "--fullscreen"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_EQ(r.options->dataDir, std::filesystem::path("/tmp/d"));
  EXPECT_TRUE(r.options->headless);
  EXPECT_EQ(r.options->script, std::filesystem::path("s.txt"));
  EXPECT_EQ(r.options->windowWidth, 800);
  EXPECT_EQ(r.options->windowHeight, 600);
  // Tells a size that was asked for from the default, which a comparison with 1024x768 could not
  // do.
  EXPECT_TRUE(r.options->windowSizeGiven);
  EXPECT_TRUE(r.options->fullscreen);
}

TEST(CommandLine, DefaultsWithoutArguments) {
  const auto r = parseCommandLine({});
  ASSERT_TRUE(r.options);
  EXPECT_FALSE(r.options->headless);
  EXPECT_FALSE(r.options->dataDir);
  EXPECT_EQ(r.options->windowWidth, 1024);
  EXPECT_EQ(r.options->windowHeight, 768);
  EXPECT_FALSE(r.options->windowSizeGiven);
}

// Arguments that must be refused, with the part of them the message has to quote.
struct Bad {
  std::vector<std::string> args;
  const char* named;  // the error message must name this
};

class CommandLineErrors : public ::testing::TestWithParam<Bad> {};

TEST_P(CommandLineErrors, NameTheOptionOrValue) {
  const auto r = parseCommandLine(GetParam().args);
  // A refused line yields no options at all, not those read before the fault.
  EXPECT_FALSE(r.options);
  EXPECT_NE(r.error.find(GetParam().named), std::string::npos) << r.error;
  EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line";
}

// "10x10" has the right form and is still refused for its size. An option that lacks its value is
// named itself, as there is no value to quote.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLineErrors,
                         ::testing::Values(Bad{{"--colour"}, "--colour"}, Bad{{"-x"}, "-x"},
                                           Bad{{"--window", "big"}, "big"}, Bad{{"--window", "1024x"}, "1024x"},
                                           Bad{{"--window", "10x10"}, "10x10"}, Bad{{"--window"}, "--window"},
                                           Bad{{"--data-dir"}, "--data-dir"}, Bad{{"--script"}, "--script"},
                                           Bad{{"--headless", "extra"}, "extra"}));

}  // namespace
}  // namespace engine
