// The app loads libmpv when a video first plays: neither the binary nor a
// launch that plays no video brings in libmpv or what libmpv needs.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/TempDir.h"

namespace {

std::string capture(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ::pclose(pipe);
  }
  return out;
}

// libmpv and libraries that only it, of what the app uses, needs.
const char* const kVideoLibraries[] = {"libmpv", "libavcodec", "libavformat", "libass", "libplacebo", "liblua"};

TEST(LinkedLibraries, TheBinaryNeedsNoVideoLibrary) {
  const std::string binary = std::string("'") + NIMBREL_APP_BINARY + "'";
  const std::string needed = capture("readelf -d " + binary + " | grep NEEDED");
  ASSERT_NE(needed.find("libSDL2"), std::string::npos) << needed;
  const std::string loaded = capture("ldd " + binary);
  ASSERT_NE(loaded.find("libSDL2"), std::string::npos) << loaded;
  for (const char* library : kVideoLibraries) {
    EXPECT_EQ(needed.find(library), std::string::npos) << library;
    EXPECT_EQ(loaded.find(library), std::string::npos) << library;
  }
}

TEST(LinkedLibraries, AHeadlessLaunchToTheMenuLoadsNoVideoLibrary) {
  testsupport::TempDir dir;
  std::ofstream(dir / "script.txt") << "wait 300\nexpect-scene mainmenu\nquit\n";
  // The dynamic loader names every file it opens, at start and later.
  const std::string files =
      capture("LD_DEBUG=files '" NIMBREL_APP_BINARY "' --headless --data-dir '" + (dir / "data").string() +
              "' --script '" + (dir / "script.txt").string() + "' 2>&1 >/dev/null");
  ASSERT_NE(files.find("libSDL2"), std::string::npos) << files;
  for (const char* library : kVideoLibraries) EXPECT_EQ(files.find(library), std::string::npos) << library;
}

}  // namespace
