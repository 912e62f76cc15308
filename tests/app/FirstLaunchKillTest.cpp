// A first launch killed at any moment leaves nothing half made: the
// catalogue's name leads to no file, an empty one or the whole catalogue,
// the settings file is whole or not there, and the next launch completes
// both and clears what the kill left.
#include <gtest/gtest.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "KillRuns.h"
#include "app/Settings.h"
#include "app/TableFiles.h"
#include "engine/files/UniqueFd.h"
#include "support/HeadlessApp.h"
#include "support/TempDir.h"

namespace nimbrel {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What one launch left in the documents folder, as another program sees it.
enum class Catalogue { Missing, Empty, Whole, Broken };

void PrintTo(Catalogue c, std::ostream* out) {
  constexpr const char* kNames[] = {"no file", "an empty file", "the whole catalogue", "part of a catalogue"};
  *out << kNames[static_cast<int>(c)];
}

Catalogue catalogueIn(const fs::path& documents) {
  const fs::path file = documents / kDatabaseFileName;
  std::error_code ec;
  if (!fs::exists(file, ec)) return Catalogue::Missing;
  if (fs::file_size(file, ec) == 0 && !ec) return Catalogue::Empty;
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  bool whole = false;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
    whole = std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "ok";
  }
  sqlite3_finalize(s);
  s = nullptr;
  if (whole && sqlite3_prepare_v2(db, "SELECT count(*) FROM nimbrellist", -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW) {
    whole = sqlite3_column_int(s, 0) == 221;
  } else {
    whole = false;
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return whole ? Catalogue::Whole : Catalogue::Broken;
}

std::set<std::string> entriesOf(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

struct Launch {
  Clock::duration sinceFirstFile{};  // from the first file the launch made to its end
  int status = 0;
};

// A first launch on `documents` in a child, killed `delay` after it makes its
// first file there, or left to finish when there is no delay. Nothing when
// the child cannot be forked or watched.
std::optional<Launch> firstLaunch(const fs::path& documents, std::optional<std::chrono::microseconds> delay) {
  fs::create_directories(documents);
  const engine::UniqueFd watch{::inotify_init1(IN_CLOEXEC)};
  if (!watch.valid() || ::inotify_add_watch(watch.get(), documents.c_str(), IN_CREATE) < 0) return std::nullopt;
  const pid_t child = testsupport::forkChildOfThisTest();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    testsupport::HeadlessApp app;
    app.start(documents);
    ::_exit(0);
  }
  pollfd watched{.fd = watch.get(), .events = POLLIN, .revents = 0};
  ::poll(&watched, 1, 10'000);
  const auto firstFile = Clock::now();
  if (delay) {
    std::this_thread::sleep_for(*delay);
    ::kill(child, SIGKILL);
  }
  Launch launch;
  while (::waitpid(child, &launch.status, 0) < 0 && errno == EINTR) {
  }
  launch.sinceFirstFile = Clock::now() - firstFile;
  return launch;
}

TEST(KilledFirstLaunch, LeavesNothingHalfMadeAndTheNextLaunchCompletesIt) {
  testsupport::TempDir dir;
  const auto whole = firstLaunch(dir / "whole", std::nullopt);
  ASSERT_TRUE(whole) << "fork or inotify failed";
  ASSERT_TRUE(WIFEXITED(whole->status) && WEXITSTATUS(whole->status) == 0) << "status " << whole->status;
  ASSERT_EQ(catalogueIn(dir / "whole"), Catalogue::Whole);
  const std::set<std::string> completed = entriesOf(dir / "whole");
  // The kills are spread evenly over what the launch does in the folder.
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(whole->sinceFirstFile);

  const auto kills = testsupport::killsToRun();
  ASSERT_TRUE(kills) << "NIMBREL_KILLS must be a positive whole number";
  int beforeTheCatalogue = 0;
  int afterTheCatalogue = 0;
  int insideTheDraft = 0;
  for (int kill = 0; kill < *kills; ++kill) {
    const fs::path documents = dir / ("launch" + std::to_string(kill));
    const std::chrono::microseconds delay{span.count() * kill / *kills};
    const auto killed = firstLaunch(documents, delay);
    ASSERT_TRUE(killed) << "fork or inotify failed";
    const std::string at = "kill " + std::to_string(kill) + " (" + std::to_string(delay.count()) + " us)";

    const Catalogue left = catalogueIn(documents);
    ASSERT_NE(left, Catalogue::Broken) << at << " left part of a catalogue under its name";
    EXPECT_FALSE(fs::exists(documents / (std::string(kDatabaseFileName) + "-journal"))) << at;
    (left == Catalogue::Whole ? afterTheCatalogue : beforeTheCatalogue)++;
    for (const auto& name : entriesOf(documents)) {
      if (name.starts_with(std::string(kDatabaseFileName) + ".partial-")) ++insideTheDraft;
    }
    const engine::Files files{dir / "res", documents};
    if (fs::exists(documents / kSettingsFileName)) {
      const auto settings = loadTable(files, kSettingsFileName);
      ASSERT_TRUE(settings && settingsFromJson(*settings) == SettingsRecord{}) << at << " left broken settings";
    }

    testsupport::HeadlessApp next;
    next.start(documents);
    EXPECT_EQ(next.state->Database, (documents / kDatabaseFileName).string()) << at;
    EXPECT_EQ(catalogueIn(documents), Catalogue::Whole) << at;
    EXPECT_EQ(entriesOf(documents), completed) << at << ": the next launch leaves what a whole one does";
  }
  RecordProperty("KillsBeforeTheCatalogueWasWhole", beforeTheCatalogue);
  RecordProperty("KillsAfter", afterTheCatalogue);
  RecordProperty("KillsWhileTheCatalogueWasADraft", insideTheDraft);
  EXPECT_GT(beforeTheCatalogue, 0) << "no kill landed before the catalogue was in place";
}

}  // namespace
}  // namespace nimbrel
