/*
 * Runs the premium and free builds as separate processes over scripts, and judges them by exit
 * code and by the JSON state they dump. Runs given the same TempDir share its data folder, which
 * is how a setting saved in one run reaches the next.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/TempDir.h"

namespace {

// A process that did not exit normally gives -1, so a crash cannot pass for the expected 0.
int runScript(const std::string& binary, const testsupport::TempDir& dir, const std::string& script) {
  // The temporary stream closes at the end of this statement, so the whole script is on disk
  // before the program starts.
  std::ofstream(dir / "script.txt") << script;
  const std::string cmd = "'" + binary + "' --headless --data-dir '" + (dir / "data").string() + "' --script '" +
                          (dir / "script.txt").string() + "' > /dev/null 2>&1";
  const int raw = std::system(cmd.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

nlohmann::json readJson(const std::filesystem::path& p) {
  std::ifstream in(p);
  // With exceptions turned off, malformed text gives a discarded value instead of throwing.
  return nlohmann::json::parse(in, nullptr, false);
}

TEST(MenuToPractice, ThePremiumBuildGoesFromThePickerStraightToTheLesson) {
  testsupport::TempDir dir;
  const auto dump = dir / "practice.json";
  EXPECT_EQ(runScript(NIMBREL_PREMIUM_BINARY, dir,
                      "wait 500\nexpect-scene mainmenu\ntap pickGuitar\nwait 300\nexpect-text Guitar Scales\n"
                      "select C Major\nwait 400\nexpect-scene jamsession\nexpect-text Fret 0 - Position 1 of 7\n"
                      "screenshot " +
                          (dir / "practice.png").string() + "\ndump " + dump.string() + "\nquit\n"),
            0);
  const auto state = readJson(dump);
  EXPECT_EQ(state["scene"], "jamsession");
  EXPECT_TRUE(std::filesystem::exists(dir / "practice.png"));
}

TEST(MenuToPractice, TheFreeBuildGoesThroughTheAllViewAndTheAdvert) {
  testsupport::TempDir dir;
  EXPECT_EQ(runScript(NIMBREL_APP_BINARY, dir,
                      "wait 500\ntap musicSheet\nwait 300\nexpect-text All Scales\nselect Bass\nwait 500\n"
                      "select C Major\nwait 400\nexpect-scene interactiveads\nwait 8500\nwait 15500\n"
                      "expect-scene jamsession\nexpect-text Fret 0 - Position 1 of 7\nquit\n"),
            0);
}

}  // namespace

namespace {

// Searches depth first, a parent before its children, and returns the first match. The pointer
// leads into the caller's JSON, which must outlive it, and every object visited needs a "name" key
// because the const lookup cannot add one.
const nlohmann::json* findNamed(const nlohmann::json& objects, const std::string& name) {
  for (const auto& o : objects) {
    if (o["name"] == name) return &o;
    if (o.contains("children")) {
      if (const auto* found = findNamed(o["children"], name)) return found;
    }
  }
  return nullptr;
}

TEST(SettingsFile, ASavedChangeIsInEffectAfterARestart) {
  testsupport::TempDir dir;
  const std::string lesson = "open-lesson 1ecf1afa-7e10-43bd-a614-bb280d3ed1c7\nwait 100\n";
  ASSERT_EQ(runScript(NIMBREL_APP_BINARY, dir,
                      "wait 300\n" + lesson + "tap butSet\nwait 50\ntap LeftHanded\ntap buttonSave\nwait 50\nquit\n"),
            0);
  const auto dump = dir / "after.json";
  // A second process over the same data folder: only what the first one saved can make the lesson
  // open with its left-handed layout.
  ASSERT_EQ(runScript(NIMBREL_APP_BINARY, dir, "wait 300\n" + lesson + "dump " + dump.string() + "\nquit\n"), 0);
  const auto state = readJson(dump);
  const auto* strings = findNamed(state["objects"], "fretsBackground");
  ASSERT_NE(strings, nullptr);
  EXPECT_EQ((*strings)["x"], 477);
  const auto* neck = findNamed(state["objects"], "neck");
  ASSERT_NE(neck, nullptr);
  EXPECT_EQ((*neck)["rotation"], 180);
}

}  // namespace
