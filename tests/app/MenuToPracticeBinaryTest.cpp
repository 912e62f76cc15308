#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/TempDir.h"

namespace {

int runScript(const std::string& binary, const testsupport::TempDir& dir, const std::string& script) {
  std::ofstream(dir / "script.txt") << script;
  const std::string cmd = "'" + binary + "' --headless --data-dir '" + (dir / "data").string() + "' --script '" +
                          (dir / "script.txt").string() + "' > /dev/null 2>&1";
  const int raw = std::system(cmd.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

nlohmann::json readJson(const std::filesystem::path& p) {
  std::ifstream in(p);
  return nlohmann::json::parse(in, nullptr, false);
}

TEST(MenuToPractice, ThePremiumBuildGoesFromThePickerStraightToTheLesson) {
  testsupport::TempDir dir;
  const auto dump = dir / "practice.json";
  EXPECT_EQ(runScript(NIMBREL_PREMIUM_BINARY, dir,
                      "wait 500\nexpect-scene mainmenu\ntap pickGuitar\nwait 300\nexpect-text Guitar Scales\n"
                      "select C Major\nwait 400\nexpect-scene jamsession\nexpect-text Fret 0 - Position 1 of 7\n"
                      "screenshot " + (dir / "practice.png").string() + "\ndump " + dump.string() + "\nquit\n"),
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
