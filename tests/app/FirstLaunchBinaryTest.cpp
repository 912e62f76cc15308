/*
 * Launches the built program once as a separate process over an empty temporary folder, steers it
 * with a three-line script, then inspects what it left on disk. The sqlite3 command-line tool must
 * be installed.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "support/TempDir.h"

namespace {

// Collects only standard output and drops the exit status. A failed popen gives an empty string,
// which matches neither expected answer.
std::string capture(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ::pclose(pipe);
  }
  return out;
}

TEST(FirstLaunch, TheHeadlessBinaryWritesTheSettingsAndTheCatalogue) {
  testsupport::TempDir dir;
  const auto data = dir / "data";
  const auto script = dir / "script.txt";
  std::ofstream(script) << "wait 300\nexpect-scene mainmenu\nquit\n";
  const std::string run = std::string("'") + NIMBREL_APP_BINARY + "' --headless --data-dir '" + data.string() +
                          "' --script '" + script.string() + "' > /dev/null 2>&1";
  const int status = std::system(run.c_str());
  // system() returns a wait status, so the exit code means something only once WIFEXITED holds.
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(std::filesystem::exists(data / "NimbrelAppSettings.json"));
  ASSERT_TRUE(std::filesystem::exists(data / "NimbrelApp.db"));
  // The command-line tool reads what the app wrote.
  const std::string db = (data / "NimbrelApp.db").string();
  EXPECT_EQ(capture("sqlite3 '" + db + "' \"SELECT name FROM sqlite_master WHERE type='table'\""), "nimbrellist\n");
  EXPECT_EQ(capture("sqlite3 '" + db + "' 'SELECT COUNT(*) FROM nimbrellist'"), "221\n");
}

}  // namespace
