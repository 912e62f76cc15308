/*
 * Checks reading and writing JSON, as text in memory and as files on disk. Broken text goes
 * through one parameterized test that expects an empty optional, while the plain tests cover
 * values that parse, the exact layout written and what happens to bad UTF-8. The nesting limit is
 * tried on both sides: kMaxJsonDepth levels must parse and one more must not. The file tests read
 * fixtures from the test data folder and write only into a temporary one.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/data/Json.h"
#include "engine/files/FileIO.h"
#include "support/TempDir.h"

namespace engine {
namespace {

using namespace std::string_literals;

const std::filesystem::path dataDir{NIMBREL_TEST_DATA_DIR};

// Builds brackets nested to the given depth, so 2 gives [[]]. The depth must not be negative,
// since the cast would turn it into a huge length.
std::string nestedArrays(int depth) {
  return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

// The text is a std::string because some cases hold NUL bytes, which would end a C string early.
struct BrokenJson {
  std::string_view label;
  std::string text;
};

// GoogleTest finds this by argument lookup and prints the label in place of the text, which can be
// 200000 brackets long.
void PrintTo(const BrokenJson& c, std::ostream* out) { *out << c.label; }

class ParseJsonRefuses : public ::testing::TestWithParam<BrokenJson> {};

TEST_P(ParseJsonRefuses, BrokenDocument) { EXPECT_EQ(parseJson(GetParam().text), std::nullopt); }

// The s suffix keeps what follows a NUL. Without it "[1]\0" would shrink to [1], which is valid
// JSON, and the case would fail. The labels become parts of test names, so they may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Documents, ParseJsonRefuses,
    ::testing::Values(BrokenJson{"Empty", ""}, BrokenJson{"OnlyWhitespace", " \n\t "},
                      BrokenJson{"TruncatedObject", R"({"instrument": "bass", "tuning": [)"},
                      BrokenJson{"TruncatedString", R"({"instrument": "ba)"},
                      BrokenJson{"MismatchedBrackets", R"({"tuning": ["E1", "A1"}])"},
                      BrokenJson{"UnclosedArray", "[1, 2, 3"}, BrokenJson{"TrailingComma", "[1, 2,]"},
                      BrokenJson{"TrailingGarbage", "{} x"}, BrokenJson{"TwoDocuments", "{} {}"},
                      BrokenJson{"SingleQuotes", "{'a': 1}"}, BrokenJson{"InvalidUtf8InString", "[\"\xff\xfe\"]"},
                      BrokenJson{"BinaryGarbage", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s},
                      BrokenJson{"NulAfterDocument", "[1]\0"s}, BrokenJson{"NulThenGarbage", "{}\0{\"x\": "s},
                      BrokenJson{"TooDeep", nestedArrays(kMaxJsonDepth + 1)},
                      BrokenJson{"FarTooDeep", nestedArrays(100000)}),
    [](const auto& c) { return std::string{c.param.label}; });

TEST(ParseJson, ReadsACompleteDocument) {
  const auto value = parseJson(R"( {"instrument": "guitar", "frets": 22, "tuning": ["E2", "A2"], "capo": null} )");

  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(value->at("instrument"), "guitar");
  EXPECT_EQ(value->at("frets"), 22);
  // Two plain strings in braces make an array, not an object with one member.
  EXPECT_EQ(value->at("tuning"), (nlohmann::json{"E2", "A2"}));
  EXPECT_TRUE(value->at("capo").is_null());
}

TEST(ParseJson, AcceptsScalarsAndTheDeepestAllowedNesting) {
  EXPECT_EQ(parseJson("3"), nlohmann::json(3));
  EXPECT_EQ(parseJson("\"text\""), nlohmann::json("text"));
  EXPECT_NE(parseJson(nestedArrays(kMaxJsonDepth)), std::nullopt);
}

TEST(WriteJson, PrettyPrintsWithTwoSpaces) {
  // Here the inner pair starts with a string, so the value is an object whose tuning is an array
  // of one.
  const nlohmann::json value = {{"tuning", {"E1"}}};

  EXPECT_EQ(writeJson(value), "{\n  \"tuning\": [\n    \"E1\"\n  ]\n}");
}

TEST(WriteJson, ReplacesInvalidUtf8InsteadOfFailing) {
  // The literal is split because a hex escape takes in every hex digit after it, and b is one.
  const nlohmann::json value =
      "a\xff"
      "b";

  // The bad byte comes back as EF BF BD, the UTF-8 form of the replacement character U+FFFD; its
  // neighbours are kept.
  EXPECT_EQ(writeJson(value),
            "\"a\xEF\xBF\xBD"
            "b\"");
}

TEST(JsonFile, LoadsAFixture) {
  const auto value = loadJsonFile(dataDir / "settings.json");

  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(value->at("instrument"), "ukulele");
  EXPECT_EQ(value->at("tuning").size(), 4u);
}

TEST(JsonFile, MissingOrBrokenFileIsNullopt) {
  EXPECT_EQ(loadJsonFile(dataDir / "missing.json"), std::nullopt);
  EXPECT_EQ(loadJsonFile(dataDir / "truncated.json"), std::nullopt);
}

TEST(JsonFile, SaveThenLoadGivesTheSameValue) {
  const testsupport::TempDir scratch;
  const nlohmann::json progress = {{"scale", "A minor"}, {"stars", {3, 2, 0}}, {"note", "caf\xC3\xA9"}};

  ASSERT_TRUE(saveJsonFile(scratch / "progress.json", progress));

  EXPECT_EQ(loadJsonFile(scratch / "progress.json"), progress);
  // The saved file is writeJson's text plus a final newline, which writeJson itself does not add.
  EXPECT_EQ(readWholeFile(scratch / "progress.json"), writeJson(progress) + "\n");
}

TEST(JsonFile, SaveIntoAMissingFolderFails) {
  const testsupport::TempDir scratch;

  // The temporary folder exists but the one below it does not, and saving reports that instead of
  // creating it.
  EXPECT_FALSE(saveJsonFile(scratch / "missing" / "progress.json", nlohmann::json::object()));
}

}  // namespace
}  // namespace engine
