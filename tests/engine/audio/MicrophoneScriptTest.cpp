// `listen` and `listen-stop` through the headless program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/audio/SoundFiles.h"
#include "support/OddFiles.h"
#include "support/TempDir.h"

namespace {

// Runs the headless program as a child process on a script written to a temporary folder, then
// judges it by its exit status and its error output. runScript keeps both in a ScriptRun, whose
// status stays -1 when the shell's child did not exit normally. Scripts that succeed leave JSON
// state dumps, which readJson loads; scripts with a bad `listen` must exit with 2 and name the
// script line.
struct ScriptRun {
  int status = -1;
  std::string errors;
};

ScriptRun runScript(const testsupport::TempDir& dir, const std::string& script) {
  // The temporary stream closes at the end of this statement, so the script is on disk before the
  // program starts.
  std::ofstream(dir / "script.txt") << script;
  // A script that blocks is ended, and fails, rather than hanging the test.
  const std::string cmd = "timeout 120 '" NIMBREL_APP_BINARY "' --headless --data-dir '" + (dir / "data").string() +
                          "' --script '" + (dir / "script.txt").string() + "' > /dev/null 2> '" +
                          (dir / "errors.txt").string() + "'";
  const int raw = std::system(cmd.c_str());
  std::ifstream in(dir / "errors.txt");
  std::stringstream errors;
  errors << in.rdbuf();
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, errors.str()};
}

nlohmann::json readJson(const std::filesystem::path& p) {
  std::ifstream in(p);
  // With exceptions off, text that does not parse gives a discarded value instead of throwing
  // here.
  return nlohmann::json::parse(in, nullptr, false);
}

TEST(MicrophoneScript, ListenArmsTheFileAndTheDumpShowsTheInput) {
  testsupport::TempDir dir;
  engine::testfiles::writeWav(dir / "tone.wav", engine::testfiles::sine(440, 48000, 2, 0.5, 0.5));
  const ScriptRun run =
      runScript(dir, "listen " + (dir / "tone.wav").string() + "\nwait 200\ndump " + (dir / "during.json").string() +
                         "\nlisten-stop\nwait 50\ndump " + (dir / "after.json").string() + "\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  // The first dump is taken with the file armed, the second after `listen-stop`; both must read
  // the same.
  for (const char* name : {"during.json", "after.json"}) {
    SCOPED_TRACE(name);
    const nlohmann::json input = readJson(dir / name)["audio"]["input"];
    // The app is not listening, so nothing is heard yet.
    EXPECT_EQ(input["listening"], false);
    EXPECT_EQ(input["levelDb"], -120);
  }
}

TEST(MicrophoneScript, AFileTheMicrophoneCannotHearIsABadArgument) {
  testsupport::TempDir dir;
  engine::testfiles::writeWav(dir / "phone.wav", engine::testfiles::sine(440, 8000, 1, 0.2, 0.5));
  struct Case {
    std::string file;
    std::string reason;
  };
  for (const Case& c : {Case{"phone.wav", "8000 Hz"}, Case{"missing.wav", "cannot open"}}) {
    SCOPED_TRACE(c.file);
    const ScriptRun run = runScript(dir, "wait 10\nlisten " + (dir / c.file).string() + "\nwait 10\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("line 2: listen: "), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(c.reason), std::string::npos) << run.errors;
  }
}

// What is no regular file is refused at once, for the script to say so:
// a FIFO would otherwise hold the script at its first read for ever.
TEST(MicrophoneScript, WhatIsNoRegularFileIsABadArgumentAtOnce) {
  for (const testsupport::oddfiles::OddFile& odd : testsupport::oddfiles::kInPlaceOfAFile) {
    SCOPED_TRACE(odd.label);
    // A fresh folder each time round, so that take.wav is free for the next odd file.
    testsupport::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(odd.make(dir / "take.wav"));
    const ScriptRun run = runScript(dir, "wait 10\nlisten " + (dir / "take.wav").string() + "\nwait 10\n");
    // `timeout` exits with 124 when it ends the program, which tells a block from a refusal.
    EXPECT_EQ(run.status, 2) << "124: the script blocked";
    EXPECT_NE(run.errors.find("line 2: listen: " + (dir / "take.wav").string() + ": cannot open the file"),
              std::string::npos)
        << run.errors;
  }
}

}  // namespace
