// Escape, Back, Left, Right, Space and F11 through the script driver's `key`,
// on the whole headless app.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/script/ScriptRunner.h"
#include "session/JamSessionScene.h"
#include "support/HeadlessApp.h"
#include "support/TempDir.h"
#include "support/VirtualTimeHost.h"

namespace nimbrel {
namespace {

using testsupport::VirtualTimeHost;

// The string ends in a newline so that a case can append more driver lines to it, and its wait
// runs before whatever is appended.
constexpr const char* kPractice = "open-lesson 1ecf1afa-7e10-43bd-a614-bb280d3ed1c7\nwait 300\n";
// Zero is free to mean "not checked" because positions count from 1: the cases expect 1 before any
// step and 2 after one step to the right.
constexpr int kUnchecked = 0;
// Resolved when the test runs to the session's positionCount, so the case that wraps round need
// not know how many positions the lesson has.
constexpr int kLastPosition = -1;
// Three states rather than a bool, so that a case which says nothing about the loop is not read as
// expecting it off.
enum class Loop { Unchecked, On, Off };

// The cases fill this in by position, so a member added anywhere but at the end shifts the values
// of every case. The last two have defaults, which lets the menu cases stop after the two name
// lists.
struct KeyCase {
  const char* what;
  std::string before;  // driver lines that bring the app to the state the key meets
  const char* key;
  const char* scene;  // after the key and the transition it starts
  // GUI names that must exist after the key; the list below holds names that must not. A name in
  // neither list is not checked, so two empty lists leave only the scene to compare.
  std::vector<std::string> open;
  std::vector<std::string> closed;
  int position = kUnchecked;
  Loop loop = Loop::Unchecked;
};

// GoogleTest finds this overload through KeyCase's namespace and prints the description when a
// case fails. Without it the parameter would be dumped as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.what; }

// Serves both the parameterised test and the plain TEST_F at the end. GetParam() works only in the
// former, so neither SetUp nor run may call it.
class Keys : public ::testing::TestWithParam<KeyCase> {
 protected:
  void SetUp() override {
    app.start(dir / "docs");
    app.engine->scheduler().advanceBy(300);
  }
  // Parses and runs the lines; the failure, if any.
  std::string run(const std::string& lines) {
    // The accepted command names come from the running engine, so the app must have been started
    // before any script is parsed.
    const auto parsed = engine::parseScript(lines, app.engine->scriptCommandNames());
    // A parse failure returns here, so the std::get below always finds the commands. An empty
    // result therefore means that the lines both parsed and ran.
    if (const auto* error = std::get_if<engine::ScriptError>(&parsed)) return error->message;
    // The host is new for each call but drives the same engine, so a second run carries on from
    // the state the first one left.
    VirtualTimeHost host(*app.engine);
    std::ostringstream errors;
    runScript(std::get<std::vector<engine::ScriptCommand>>(parsed), host, errors);
    return errors.str();
  }
  // Declared before the app so that it is destroyed after it: the app's documents folder outlives
  // the app.
  testsupport::TempDir dir;
  testsupport::HeadlessApp app;
};

TEST_P(Keys, DoWhatTheButtonsDo) {
  const KeyCase& c = GetParam();
  // An assertion and not an expectation, since the key would prove nothing from the wrong starting
  // state. The main menu cases pass an empty script, which has to count as success.
  ASSERT_EQ(run(c.before), "");
  // The wait is part of the same script, so the scene and windows are looked at only after the
  // key's effects have had 400 ms to play out.
  ASSERT_EQ(run(std::string("key ") + c.key + "\nwait 400\n"), "");
  EXPECT_EQ(app.engine->scenes().currentName(), c.scene);
  for (const auto& name : c.open) {
    EXPECT_TRUE(app.state->GUI->exists(name)) << name << " should be open";
  }
  for (const auto& name : c.closed) {
    EXPECT_FALSE(app.state->GUI->exists(name)) << name << " should be closed";
  }
  // Cases that check neither value stop here, so they do not depend on there being a practice
  // scene to cast to.
  if (c.position == kUnchecked && c.loop == Loop::Unchecked) return;
  auto* practice = dynamic_cast<JamSessionScene*>(app.engine->scenes().scene("jamsession"));
  ASSERT_TRUE(practice);
  if (c.position != kUnchecked) {
    // With kLastPosition the expected value is the session's own count; any other number, such as
    // 2 after one Right, is compared as it stands.
    const int expected = c.position == kLastPosition ? practice->session().positionCount : c.position;
    EXPECT_EQ(practice->session().currentPosition, expected);
  }
  if (c.loop != Loop::Unchecked) {
    EXPECT_EQ(practice->loopOn(), c.loop == Loop::On);
  }
}

const std::string kLessons = "WIN_LESSONS";
const std::string kCopyright = "WIN_COPYRIGHT";
const std::string kRating = "ratingPopup";
const std::string kSettings = "WIN_SETTINGS";

// Position cases start at 1. Two taps on butNext reach 3, so Left gives 2; one Right beforehand
// gives 2, so the Right under test gives 3. The loop starts off, so the case that turns it off
// taps butLoop first. The last case has no wait after its tap, so Escape arrives while the help
// screen is still moving, and that screen must still become current.
INSTANTIATE_TEST_SUITE_P(
    Cases, Keys,
    ::testing::Values(
        KeyCase{"Escape closes the lessons window", "tap pickGuitar\nwait 100\n", "Escape", "mainmenu", {}, {kLessons}},
        KeyCase{"Back closes the lessons window", "tap musicSheet\nwait 100\n", "Back", "mainmenu", {}, {kLessons}},
        KeyCase{
            "Escape answers the rating popup Not Now", "tap stars\nwait 100\n", "Escape", "mainmenu", {}, {kRating}},
        KeyCase{"Back answers the rating popup Not Now", "tap stars\nwait 100\n", "Back", "mainmenu", {}, {kRating}},
        KeyCase{"the copyright window keeps its one way out",
                "tap butCopyright\nwait 100\n",
                "Escape",
                "mainmenu",
                {kCopyright},
                {}},
        KeyCase{"Back leaves the copyright window too",
                "tap butCopyright\nwait 100\n",
                "Back",
                "mainmenu",
                {kCopyright},
                {}},
        KeyCase{"a lessons window over the copyright window closes",
                "tap butCopyright\nwait 100\ntap pickBass\nwait 100\n",
                "Escape",
                "mainmenu",
                {kCopyright},
                {kLessons}},
        KeyCase{"the main menu does nothing", "", "Escape", "mainmenu", {}, {kLessons, kCopyright, kRating}},
        KeyCase{"Back on the main menu does nothing", "", "Back", "mainmenu", {}, {}},
        KeyCase{"Escape leaves the help screen", "tap butHelp\nwait 800\n", "Escape", "mainmenu", {}, {}},
        KeyCase{"Back leaves the videos screen", "tap butVideos\nwait 400\n", "Back", "mainmenu", {}, {}},
        KeyCase{"Escape leaves the practice screen", kPractice, "Escape", "mainmenu", {}, {}},
        KeyCase{"Back leaves the practice screen", kPractice, "Back", "mainmenu", {}, {}},
        KeyCase{"Escape cancels the settings window",
                std::string(kPractice) + "tap butSet\nwait 100\n",
                "Escape",
                "jamsession",
                {},
                {kSettings}},
        KeyCase{"Back cancels the settings window",
                std::string(kPractice) + "tap butSet\nwait 100\n",
                "Back",
                "jamsession",
                {},
                {kSettings}},
        KeyCase{"Right steps on", kPractice, "Right", "jamsession", {}, {}, 2, Loop::Off},
        KeyCase{"Right twice steps on twice",
                std::string(kPractice) + "key Right\nwait 100\n",
                "Right",
                "jamsession",
                {},
                {},
                3},
        KeyCase{"Left steps back from the first to the last", kPractice, "Left", "jamsession", {}, {}, kLastPosition},
        KeyCase{"Left steps back",
                std::string(kPractice) + "tap butNext\nwait 100\ntap butNext\nwait 100\n",
                "Left",
                "jamsession",
                {},
                {},
                2},
        KeyCase{"Space turns the loop on", kPractice, "Space", "jamsession", {}, {}, 1, Loop::On},
        KeyCase{"Space turns the loop off",
                std::string(kPractice) + "tap butLoop\nwait 100\n",
                "Space",
                "jamsession",
                {},
                {},
                1,
                Loop::Off},
        KeyCase{"F11 leaves the practice screen as it is", kPractice, "F11", "jamsession", {}, {}, 1, Loop::Off},
        KeyCase{"F11 leaves a window open", "tap pickGuitar\nwait 100\n", "F11", "mainmenu", {kLessons}, {}},
        KeyCase{"arrows and Space do nothing to the menu",
                "tap pickGuitar\nwait 100\nkey Left\nkey Right\n",
                "Space",
                "mainmenu",
                {kLessons},
                {}},
        KeyCase{"Escape as the help screen slides in leaves it coming", "tap butHelp\n", "Escape", "help", {}, {}}));

TEST_F(Keys, EscapeCancelsTheSettingsWindowWithoutSaving) {
  ASSERT_EQ(run(std::string(kPractice) + "tap butSet\nwait 100\n"), "");
  // Read rather than assumed, so the test holds whichever way the setting starts.
  const bool before = app.state->settings.LeftHanded;
  // Puts the switch opposite to the stored value. If the switch could not be set, the final
  // comparison would pass without proving anything, hence the assertion.
  ASSERT_TRUE(app.state->GUI->setToggleState("LeftHanded", !before));
  ASSERT_EQ(run("key Escape\nwait 100\n"), "");
  EXPECT_FALSE(app.state->GUI->exists("WIN_SETTINGS"));
  // The setting must still hold its first value: a switch moved in the window has no effect on it
  // when the window is cancelled.
  EXPECT_EQ(app.state->settings.LeftHanded, before);
}

}  // namespace
}  // namespace nimbrel
