/*
 * Feeds script text to parseScript and checks the commands or the error that come back. The result
 * is a variant of a command list and a ScriptError, so the tests assert which one it holds before
 * std::get, which throws on the wrong one. Good scripts are checked for operation, arguments and
 * source line, bad ones for the line they are blamed on. Tables of parameters carry the bulk of
 * the cases, and ScriptParseErrors is filled from two of them.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/script/Script.h"

namespace engine {
namespace {

TEST(ScriptParse, EveryCommandWithItsArguments) {
  const auto parsed = parseScript(
      "# a tour\n"
      "wait 500\n"
      "\n"
      "tap butNext   # trailing comment\n"
      "tap-at 512 384.5\n"
      "drag 10 20 30 40 250\n"
      "select C # Major\n"
      "select C Major\n"
      "event suspend\n"
      "screenshot out/shot one.png\n"
      "dump out/state.json\n"
      "expect-scene jamsession\n"
      "expect-text Fret 5 - Position 2\n"
      "quit\n");
  ASSERT_TRUE(std::holds_alternative<std::vector<ScriptCommand>>(parsed));
  const auto& c = std::get<std::vector<ScriptCommand>>(parsed);
  // Fourteen source lines, less the comment and the blank one.
  ASSERT_EQ(c.size(), 12u);
  EXPECT_EQ(c[0].op, ScriptOp::Wait);
  EXPECT_EQ(c[0].numbers, (std::vector<double>{500}));
  EXPECT_EQ(c[0].line, 2);
  EXPECT_EQ(c[1].op, ScriptOp::Tap);
  EXPECT_EQ(c[1].text, "butNext");
  EXPECT_EQ(c[1].line, 4);
  EXPECT_EQ(c[2].numbers, (std::vector<double>{512, 384.5}));
  EXPECT_EQ(c[3].numbers, (std::vector<double>{10, 20, 30, 40, 250}));
  EXPECT_EQ(c[4].text, "C") << "'#' starts a comment, also after select";
  EXPECT_EQ(c[5].text, "C Major");
  EXPECT_EQ(c[6].event, AppEvent::Suspend);
  // A text argument runs to the end of the line and keeps its inner spaces.
  EXPECT_EQ(c[7].text, "out/shot one.png");
  EXPECT_EQ(c[8].op, ScriptOp::Dump);
  EXPECT_EQ(c[9].text, "jamsession");
  EXPECT_EQ(c[10].text, "Fret 5 - Position 2");
  EXPECT_EQ(c[11].op, ScriptOp::Quit);
}

// A script with one faulty line and the number, counted from 1, that the error must give.
struct BadLine {
  const char* source;
  int line;
};

class ScriptParseErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptParseErrors, NameTheLineThatCannotBeParsed) {
  const auto parsed = parseScript(GetParam().source);
  // One bad line turns the whole result into an error, even when good lines come before it.
  ASSERT_TRUE(std::holds_alternative<ScriptError>(parsed)) << GetParam().source;
  EXPECT_EQ(std::get<ScriptError>(parsed).line, GetParam().line);
  EXPECT_FALSE(std::get<ScriptError>(parsed).message.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptParseErrors,
                         ::testing::Values(BadLine{"jump 5", 1}, BadLine{"wait\n", 1}, BadLine{"wait 1\nwait soon", 2},
                                           BadLine{"wait -5", 1}, BadLine{"wait 1e300", 1}, BadLine{"wait 10 20", 1},
                                           BadLine{"\n\ntap", 3}, BadLine{"tap-at 1", 1}, BadLine{"tap-at 1 2 3", 1},
                                           BadLine{"drag 1 2 3 4", 1}, BadLine{"event sleep", 1}, BadLine{"event", 1},
                                           BadLine{"wait nan", 1}, BadLine{"wait inf", 1}, BadLine{"quit now", 1},
                                           BadLine{"screenshot", 1}, BadLine{"Wait 5", 1}, BadLine{"listen", 1},
                                           BadLine{"listen-stop now", 1}));

// A tap-at line and the two numbers it must yield.
struct NumberCase {
  const char* source;
  double x;
  double y;
};

// gtest finds this by the type of its argument and uses it to print the parameter; without it the
// struct would be shown as raw bytes.
void PrintTo(const NumberCase& c, std::ostream* out) { *out << ::testing::PrintToString(std::string(c.source)); }

class ScriptNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ScriptNumbers, AreDecimalWithAnOptionalPointAndExponent) {
  const auto parsed = parseScript(GetParam().source);
  // The streamed message is evaluated only when the assertion fails, so reading the ScriptError
  // there does not throw on a good parse.
  ASSERT_TRUE(std::holds_alternative<std::vector<ScriptCommand>>(parsed))
      << std::get<ScriptError>(parsed).message << " in " << GetParam().source;
  const auto& c = std::get<std::vector<ScriptCommand>>(parsed);
  ASSERT_EQ(c.size(), 1u);
  // The comparison is exact: "0.1" must give the same double as the literal. -0 equals 0 here, so
  // its sign is not checked.
  EXPECT_EQ(c[0].numbers, (std::vector<double>{GetParam().x, GetParam().y}));
}

// Digits may be missing on one side of the point, as in "5." and ".25", and leading zeros do not
// mean octal: "007" is 7. "2.5E-1" gives 0.25.
INSTANTIATE_TEST_SUITE_P(Cases, ScriptNumbers,
                         ::testing::Values(NumberCase{"tap-at 512 384", 512, 384}, NumberCase{"tap-at 0.5 5.", 0.5, 5},
                                           NumberCase{"tap-at .25 -.25", 0.25, -0.25},
                                           NumberCase{"tap-at 1e3 2.5E-1", 1000, 0.25},
                                           NumberCase{"tap-at -0 1e+2", 0, 100}, NumberCase{"tap-at 007 0.1", 7, 0.1}));

// What strtod would take beyond the syntax above.
INSTANTIATE_TEST_SUITE_P(NotNumbers, ScriptParseErrors,
                         ::testing::Values(BadLine{"tap-at +1 2", 1}, BadLine{"tap-at 0x10 2", 1},
                                           BadLine{"tap-at 1,5 2", 1}, BadLine{"tap-at 1e 2", 1},
                                           BadLine{"tap-at infinity 2", 1}, BadLine{"tap-at 1 2e999", 1},
                                           BadLine{"tap-at 1-2 3", 1}, BadLine{"tap-at . 2", 1},
                                           BadLine{"tap-at 1..2 3", 1}, BadLine{"tap-at 1 --2", 1}));

TEST(ScriptParse, EmptyAndCommentOnlyScriptsHaveNoCommands) {
  // The last source has only a Windows line end, whose carriage return must not be taken for a
  // word.
  for (const char* source : {"", "\n\n", "# nothing\n   # here\n", "\r\n"}) {
    const auto parsed = parseScript(source);
    ASSERT_TRUE(std::holds_alternative<std::vector<ScriptCommand>>(parsed)) << source;
    EXPECT_TRUE(std::get<std::vector<ScriptCommand>>(parsed).empty());
  }
}

struct MarkedScript {
  const char* source;
  int commands;
  // Not looked at when commands is 0, as there is no first command to ask.
  int firstLine;  // of the first command
};

void PrintTo(const MarkedScript& c, std::ostream* out) { *out << ::testing::PrintToString(std::string(c.source)); }

class ScriptWithAByteOrderMark : public ::testing::TestWithParam<MarkedScript> {};

TEST_P(ScriptWithAByteOrderMark, ParsesAsWithout) {
  const auto parsed = parseScript(GetParam().source);
  ASSERT_TRUE(std::holds_alternative<std::vector<ScriptCommand>>(parsed))
      << std::get<ScriptError>(parsed).message << " in " << GetParam().source;
  const auto& c = std::get<std::vector<ScriptCommand>>(parsed);
  // Must stop the test on a mismatch, since c[0] is read below on the strength of the real size.
  ASSERT_EQ(static_cast<int>(c.size()), GetParam().commands);
  if (!c.empty()) {
    EXPECT_EQ(c[0].op, ScriptOp::Wait);
    EXPECT_EQ(c[0].line, GetParam().firstLine);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptWithAByteOrderMark,
                         ::testing::Values(MarkedScript{"\xEF\xBB\xBFwait 5\nquit\n", 2, 1},
                                           MarkedScript{"\xEF\xBB\xBF# a tour\r\nwait 5\r\n", 1, 2},
                                           MarkedScript{"\xEF\xBB\xBF\n\nwait 5", 1, 3},
                                           MarkedScript{"\xEF\xBB\xBF", 0, 0}));

TEST(ScriptParse, AByteOrderMarkAfterTheStartIsNoCommand) {
  const auto parsed = parseScript("wait 5\n\xEF\xBB\xBFwait 5\n");
  ASSERT_TRUE(std::holds_alternative<ScriptError>(parsed));
  EXPECT_EQ(std::get<ScriptError>(parsed).line, 2);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(ScriptParse, AppCommandsTakeTheRestOfTheLineOnceRegistered) {
  // The second argument lists the extra keywords to accept. Further down, the same keyword fails
  // without that list, and also with it when nothing follows the keyword.
  const auto parsed = parseScript("open-lesson 1ecf1afa-7e10-43bd-a614-bb280d3ed1c7\nwait 5\n", {"open-lesson"});
  ASSERT_TRUE(std::holds_alternative<std::vector<ScriptCommand>>(parsed));
  const auto& c = std::get<std::vector<ScriptCommand>>(parsed);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].op, ScriptOp::AppCommand);
  // All registered commands share one op, so the keyword tells them apart.
  EXPECT_EQ(c[0].keyword, "open-lesson");
  EXPECT_EQ(c[0].text, "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7");
  EXPECT_TRUE(std::holds_alternative<ScriptError>(parseScript("open-lesson x\n")));
  EXPECT_TRUE(std::holds_alternative<ScriptError>(parseScript("open-lesson\n", {"open-lesson"})));
  const auto recording = parseScript("record frames/a b\nrecord-stop\n");
  ASSERT_TRUE(std::holds_alternative<std::vector<ScriptCommand>>(recording));
  EXPECT_EQ(std::get<std::vector<ScriptCommand>>(recording)[0].text, "frames/a b");
  EXPECT_EQ(std::get<std::vector<ScriptCommand>>(recording)[1].op, ScriptOp::RecordStop);
  EXPECT_TRUE(std::holds_alternative<ScriptError>(parseScript("record\n")));
  // The shorter keyword is the start of the longer one, so keywords must be matched as whole
  // words; otherwise the second line would be read as record-audio with an argument.
  const auto sound = parseScript("record-audio takes/a b.wav\nrecord-audio-stop\n");
  ASSERT_TRUE(std::holds_alternative<std::vector<ScriptCommand>>(sound));
  EXPECT_EQ(std::get<std::vector<ScriptCommand>>(sound)[0].op, ScriptOp::RecordAudio);
  EXPECT_EQ(std::get<std::vector<ScriptCommand>>(sound)[0].text, "takes/a b.wav");
  EXPECT_EQ(std::get<std::vector<ScriptCommand>>(sound)[1].op, ScriptOp::RecordAudioStop);
  EXPECT_TRUE(std::holds_alternative<ScriptError>(parseScript("record-audio\n")));
  EXPECT_TRUE(std::holds_alternative<ScriptError>(parseScript("record-audio-stop now\n")));
}

TEST(ScriptParse, ListenTakesTheRestOfTheLineAsItsFile) {
  const auto parsed = parseScript("listen takes/a tone.wav\nlisten-stop\n");
  ASSERT_TRUE(std::holds_alternative<std::vector<ScriptCommand>>(parsed));
  const auto& commands = std::get<std::vector<ScriptCommand>>(parsed);
  EXPECT_EQ(commands[0].op, ScriptOp::Listen);
  EXPECT_EQ(commands[0].text, "takes/a tone.wav");
  EXPECT_EQ(commands[1].op, ScriptOp::ListenStop);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

struct KeyLine {
  const char* source;
  Key key;
};

class ScriptKeys : public ::testing::TestWithParam<KeyLine> {};

TEST_P(ScriptKeys, NameTheKeyPressed) {
  const auto parsed = parseScript(GetParam().source);
  ASSERT_TRUE(std::holds_alternative<std::vector<ScriptCommand>>(parsed)) << GetParam().source;
  const auto& c = std::get<std::vector<ScriptCommand>>(parsed);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].op, ScriptOp::Key);
  EXPECT_EQ(c[0].key, GetParam().key) << GetParam().source;
}

// Spaces around the words, a trailing comment and a carriage return do not become part of the
// key's name.
INSTANTIATE_TEST_SUITE_P(Cases, ScriptKeys,
                         ::testing::Values(KeyLine{"key Escape", Key::Escape}, KeyLine{"key Back\n", Key::Back},
                                           KeyLine{"key Left # step back", Key::Left},
                                           KeyLine{"  key   Right  ", Key::Right}, KeyLine{"key Space", Key::Space},
                                           KeyLine{"key F11\r\n", Key::F11}));

TEST(ScriptKeys, AKeyOfNoNameIsAnErrorNamingItsLine) {
  // Key names are case-sensitive, so "escape" fails where "Escape" works, and a second word after
  // the name is an error too.
  for (const BadLine& bad : {BadLine{"key", 1}, BadLine{"wait 5\nkey Enter", 2}, BadLine{"\nkey escape", 2},
                             BadLine{"key Left Right", 1}, BadLine{"key F12\nquit", 1}}) {
    const auto parsed = parseScript(bad.source);
    ASSERT_TRUE(std::holds_alternative<ScriptError>(parsed)) << bad.source;
    EXPECT_EQ(std::get<ScriptError>(parsed).line, bad.line) << bad.source;
  }
  const auto parsed = parseScript("key Enter");
  ASSERT_TRUE(std::holds_alternative<ScriptError>(parsed));
  // The message repeats the name as it was written in the script.
  EXPECT_EQ(std::get<ScriptError>(parsed).message, "unknown key 'Enter'");
}

}  // namespace
}  // namespace engine
