/*
 * Checks the decoding, counting and cutting of UTF-8 text, including malformed text. The three
 * functions share one rule: a byte that can't be decoded counts as one character, and reading goes
 * on at the byte after it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/text/Utf8.h"

namespace engine {
namespace {

struct DecodeCase {
  const char* name;
  std::string_view text;
  std::vector<std::uint32_t> codePoints;
};

class Utf8Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, YieldsCodePointsAndReplacesMalformedBytes) {
  std::vector<std::uint32_t> decoded;
  // The loop has no step of its own: next takes pos by reference and must move it on, or the loop
  // would not end.
  for (std::size_t pos = 0; pos < GetParam().text.size();) decoded.push_back(utf8::next(GetParam().text, pos));
  EXPECT_EQ(decoded, GetParam().codePoints);
  EXPECT_EQ(utf8::countCodePoints(GetParam().text), GetParam().codePoints.size());
}

// In cutShort the sharp sign has lost its third byte, so the two left give a replacement each and
// the count is 3. The z and q after a bad byte show that nothing behind it is swallowed.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8Decode,
                         ::testing::Values(DecodeCase{"ascii", "Ab", {'A', 'b'}},
                                           DecodeCase{"twoBytes", "\xC3\xA9", {0xE9}},
                                           DecodeCase{"sharpSign", "C\u266F", {'C', 0x266F}},
                                           DecodeCase{"fourBytes", "\xF0\x9D\x84\x9E", {0x1D11E}},
                                           DecodeCase{"strayContinuation", "\x80z", {0xFFFD, 'z'}},
                                           DecodeCase{"cutShort", "a\xE2\x99", {'a', 0xFFFD, 0xFFFD}},
                                           DecodeCase{"badLead", "\xFFq", {0xFFFD, 'q'}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Utf8, AsciiIsRecognised) {
  EXPECT_TRUE(utf8::isAscii("Pentatonic minor"));
  EXPECT_FALSE(utf8::isAscii("B\u266D"));
}

TEST(Utf8, FirstCodePointsNeverCutsACharacter) {
  // The characters take 1, 2, 3, 4 and 1 bytes, so keeping three of them means keeping 6 bytes. A
  // count past the fifth keeps the whole text.
  const std::string text = "a\xC3\xA9\xE2\x99\xAF\xF0\x9D\x84\x9E!";  // a, e acute, sharp, G clef, !
  const struct {
    std::size_t count;
    std::string_view kept;
  } cases[] = {{0, ""}, {1, "a"}, {2, "a\xC3\xA9"}, {3, "a\xC3\xA9\xE2\x99\xAF"}, {5, text}, {99, text}};
  for (const auto& c : cases) EXPECT_EQ(utf8::firstCodePoints(text, c.count), c.kept) << c.count;
  EXPECT_EQ(utf8::firstCodePoints("\xE2\x99", 1), "\xE2") << "a malformed byte counts as one";
}

}  // namespace
}  // namespace engine
