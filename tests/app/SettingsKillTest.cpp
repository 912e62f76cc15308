// Saving must survive the app being killed at any moment: whatever instant
// the process dies at, the file on disk is one whole save, the previous one
// or the new one, and start-up reads a complete record back from it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "AppFixture.h"
#include "KillRuns.h"
#include "app/PracticeRecord.h"
#include "app/Settings.h"
#include "app/TableFiles.h"
#include "engine/data/Json.h"
#include "engine/files/FileIO.h"
#include "engine/files/UniqueFd.h"
#include "session/JamSessionScene.h"

namespace nimbrel {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLargeTableFile = "NimbrelAppProgress.json";

// What the killed children save with, and the two contents each case
// alternates between.
struct Subject {
  testsupport::AppFixture fixture;
  engine::Files files{fixture.dir / "res", fixture.documents()};
  // Started only by the cases that save through the running app.
  std::unique_ptr<engine::Engine> engine;
  std::shared_ptr<AppState> state;
  std::unique_ptr<JamSessionScene> scene;
  std::array<SettingsRecord, 2> settings;
  std::array<PracticeRecord, 2> practice;
  std::array<nlohmann::json, 2> tables;
};

struct KillCase {
  const char* label;
  const char* fileName;
  void (*prepare)(Subject& subject);
  // Saves content 0 or 1 the way the app does; false when the save failed.
  bool (*save)(Subject& subject, int which);
  // Whether loading the file the way the app does gives back the whole of
  // content `which`.
  bool (*loadsAs)(Subject& subject, int which);
};

void PrintTo(const KillCase& c, std::ostream* out) { *out << c.label; }

void startWithTwoSettings(Subject& subject) {
  subject.engine = subject.fixture.makeEngine();
  subject.state = startApp(*subject.engine, subject.fixture.options());
  subject.scene = std::make_unique<JamSessionScene>(*subject.state);
  auto& [first, second] = subject.settings;
  first.LeftHanded = true;
  first.Loop_value = 15;
  second.FlipStrings = true;
  second.ShowIntervals = true;
  second.AudioSet = true;
  second.Loop_value = 42;
  second.Theme = "theme_1";
}

// What the Save button of the settings window does.
bool saveSettings(Subject& subject, int which) {
  subject.state->settings = subject.settings.at(static_cast<std::size_t>(which));
  subject.scene->saveSessionSettings();
  return true;
}

// Start-up reads the settings file this way.
bool loadsSettings(Subject& subject, int which) {
  const auto& expected = subject.settings.at(static_cast<std::size_t>(which));
  const auto stored = loadTable(subject.files, kSettingsFileName);
  return stored && *stored == settingsToJson(expected) && settingsFromJson(*stored) == expected;
}

void startWithTwoPracticeRecords(Subject& subject) {
  subject.engine = subject.fixture.makeEngine();
  subject.state = startApp(*subject.engine, subject.fixture.options());
  subject.scene = std::make_unique<JamSessionScene>(*subject.state);
  subject.practice = {PracticeRecord{.Tempo = 65, .Metronome = true, .LoopBars = false, .BarsPerStep = 1},
                      PracticeRecord{.Tempo = 140, .Metronome = false, .LoopBars = true, .BarsPerStep = 8}};
}

// The Save button writes the practice file along with the settings file.
bool savePractice(Subject& subject, int which) {
  subject.state->practice = subject.practice.at(static_cast<std::size_t>(which));
  subject.scene->saveSessionSettings();
  return true;
}

bool loadsPractice(Subject& subject, int which) {
  const auto& expected = subject.practice.at(static_cast<std::size_t>(which));
  const auto stored = loadTable(subject.files, kPracticeFileName);
  return stored && *stored == practiceToJson(expected) && practiceFromJson(*stored) == expected;
}

// Some 200 KB of JSON, so that writing it takes a while and kills land
// inside the write.
nlohmann::json largeTable(int which) {
  nlohmann::json rows = nlohmann::json::array();
  for (int i = 0; i < 200; ++i) {
    std::string notes;
    for (int k = 0; notes.size() < 1000; ++k) notes += "pos" + std::to_string((i * 31 + k * 7 + which) % 97) + " ";
    rows.push_back({{"Lesson", i}, {"Notes", notes}});
  }
  return {{"Edition", which}, {"Rows", rows}};
}

void makeTwoLargeTables(Subject& subject) {
  fs::create_directories(subject.fixture.documents());
  subject.tables = {largeTable(0), largeTable(1)};
}

bool saveLargeTable(Subject& subject, int which) {
  return saveTable(subject.files, subject.tables.at(static_cast<std::size_t>(which)), kLargeTableFile);
}

// Read as JSON without the table reader, which refuses a file this large.
bool loadsLargeTable(Subject& subject, int which) {
  const auto file = subject.files.documentsPath(kLargeTableFile);
  return file && engine::loadJsonFile(*file) == subject.tables.at(static_cast<std::size_t>(which));
}

std::set<fs::path> entriesOf(const fs::path& folder) {
  std::set<fs::path> entries;
  for (const auto& entry : fs::directory_iterator(folder)) entries.insert(entry.path().filename());
  return entries;
}

// What in the documents folder a kill is timed from: the child's first save
// putting its file in place, or, aimed at the write, a save creating its
// temporary file.
enum class After { FirstSave, Creation };

// When to kill a saving child: `delay` after the event, waiting no longer
// than `patience` for it.
struct Aim {
  After after = After::FirstSave;
  std::chrono::microseconds delay{};
  std::chrono::milliseconds patience{};
};

// `count` values, one in each of `count` equal slices of [0, span), in a
// shuffled order: however few they are, they cover the whole span.
std::vector<double> spreadOver(int count, double span, std::mt19937& random) {
  std::uniform_real_distribution<double> within(0.0, 1.0);
  std::vector<double> values;
  for (int i = 0; i < count; ++i) values.push_back((i + within(random)) * span / count);
  std::shuffle(values.begin(), values.end(), random);
  return values;
}

// The kills of a run, when one save takes `save` microseconds: every other
// pair spread evenly over the child's second save (so that its first is whole
// on disk however slow the child), the others aimed at the write of the
// temporary file, on a log scale from its creation to one save later. Kill n
// starts its child from content n % 2, so each kind starts from either as often.
std::vector<Aim> killPlan(int kills, long save) {
  const auto after = [](int kill) { return kill / 2 % 2 == 0 ? After::FirstSave : After::Creation; };
  int aimed = 0;
  for (int kill = 0; kill < kills; ++kill) aimed += after(kill) == After::Creation ? 1 : 0;
  std::mt19937 random(20240611u);
  const std::vector<double> even = spreadOver(kills - aimed, static_cast<double>(save), random);
  const std::vector<double> logarithmic = spreadOver(aimed, std::log(static_cast<double>(save)), random);
  std::vector<Aim> plan;
  std::size_t nextEven = 0;
  std::size_t nextAimed = 0;
  for (int kill = 0; kill < kills; ++kill) {
    Aim aim;
    aim.after = after(kill);
    aim.delay = std::chrono::microseconds(aim.after == After::Creation
                                              ? static_cast<long>(std::exp(logarithmic.at(nextAimed++))) - 1
                                              : static_cast<long>(even.at(nextEven++)));
    aim.patience = std::chrono::milliseconds(std::max<long>(100, 10 * save / 1000));
    plan.push_back(aim);
  }
  return plan;
}

struct Killed {
  bool started = false;  // the child told it was about to save
  int status = 0;
};

// Forks a child that saves the two contents in turn without a pause,
// starting with `first`, and kills it as aimed. Nothing when the child
// cannot be forked or watched.
std::optional<Killed> killWhileSaving(const KillCase& c, Subject& subject, int first, const Aim& aim) {
  const engine::UniqueFd watch{::inotify_init1(IN_CLOEXEC)};
  const std::uint32_t event = aim.after == After::Creation ? IN_CREATE : IN_MOVED_TO;
  if (!watch.valid() || ::inotify_add_watch(watch.get(), subject.fixture.documents().c_str(), event) < 0) {
    return std::nullopt;
  }
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
  engine::UniqueFd ready{pipeEnds[0]};
  engine::UniqueFd tell{pipeEnds[1]};
  const pid_t child = testsupport::forkChildOfThisTest();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    const char byte = 1;
    if (::write(tell.get(), &byte, 1) != 1) ::_exit(2);
    for (int which = first;; which = 1 - which) {
      if (!c.save(subject, which)) ::_exit(3);
    }
  }
  tell.close();
  Killed killed;
  char byte = 0;
  ssize_t got = 0;
  do {
    got = ::read(ready.get(), &byte, 1);
  } while (got < 0 && errno == EINTR);
  killed.started = got == 1;
  if (killed.started) {
    // Should the save create or rename no file, the kill comes all the same.
    pollfd watched{.fd = watch.get(), .events = POLLIN, .revents = 0};
    ::poll(&watched, 1, static_cast<int>(aim.patience.count()));
    std::this_thread::sleep_for(aim.delay);
  }
  ::kill(child, SIGKILL);
  while (::waitpid(child, &killed.status, 0) < 0 && errno == EINTR) {
  }
  return killed;
}

class KilledSave : public ::testing::TestWithParam<KillCase> {
 protected:
  Subject subject;
};

TEST_P(KilledSave, LeavesOneWholeFileAndNoPileOfTemporaries) {
  const KillCase& c = GetParam();
  c.prepare(subject);
  const fs::path docs = subject.fixture.documents();
  const fs::path file = docs / c.fileName;

  std::array<std::string, 2> bytes;
  std::chrono::steady_clock::duration slowest{};
  for (int which : {1, 0}) {
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(c.save(subject, which));
    slowest = std::max(slowest, std::chrono::steady_clock::now() - start);
    const auto saved = engine::readWholeFile(file);
    ASSERT_TRUE(saved);
    bytes.at(static_cast<std::size_t>(which)) = *saved;
    ASSERT_TRUE(c.loadsAs(subject, which));
  }
  ASSERT_NE(bytes[0], bytes[1]);
  const std::set<fs::path> known = entriesOf(docs);

  // The delays scale with how long one save takes here, so that kills land
  // all through a save however fast the machine is.
  const auto kills = testsupport::killsToRun();
  ASSERT_TRUE(kills) << "NIMBREL_KILLS must be a positive whole number";
  const long save = std::max<long>(100, std::chrono::duration_cast<std::chrono::microseconds>(slowest).count());
  const std::vector<Aim> plan = killPlan(*kills, save);
  int insideAWrite = 0;
  std::array<int, 2> found{};
  std::set<fs::path> strays;
  for (int kill = 0; kill < *kills; ++kill) {
    const Aim& aim = plan.at(static_cast<std::size_t>(kill));
    const auto killed = killWhileSaving(c, subject, kill % 2, aim);
    ASSERT_TRUE(killed) << "fork or inotify failed";
    ASSERT_TRUE(killed->started) << "the child ended before saving, status " << killed->status;
    ASSERT_TRUE(WIFSIGNALED(killed->status) && WTERMSIG(killed->status) == SIGKILL)
        << "the child stopped saving by itself, status " << killed->status;

    const auto now = engine::readWholeFile(file);
    ASSERT_TRUE(now) << "the file is missing after kill " << kill << " (" << aim.delay.count() << " us)";
    const auto match = std::find(bytes.begin(), bytes.end(), *now);
    ASSERT_TRUE(match != bytes.end()) << "kill " << kill << " (" << aim.delay.count() << " us) left " << now->size()
                                      << " bytes that are neither save";
    // Loading depends on the bytes alone, so each content is loaded once, the
    // first time a kill leaves it.
    const auto which = static_cast<std::size_t>(match - bytes.begin());
    if (found.at(which)++ == 0) {
      ASSERT_TRUE(c.loadsAs(subject, static_cast<int>(which))) << "kill " << kill;
    }

    // A kill between creating the temporary file and renaming it leaves that
    // file behind, for a later save to take care of.
    std::set<fs::path> left;
    for (const auto& name : entriesOf(docs)) {
      if (!known.contains(name)) left.insert(name);
    }
    if (std::any_of(left.begin(), left.end(), [&strays](const fs::path& name) { return !strays.contains(name); })) {
      ++insideAWrite;
    }
    strays = left;
  }
  RecordProperty("Kills", *kills);
  RecordProperty("KillsInsideAWrite", insideAWrite);
  RecordProperty("FoundFirst", found[0]);
  RecordProperty("FoundSecond", found[1]);

  EXPECT_GT(found[0], 0) << "no kill left the first content: the children did not really save";
  EXPECT_GT(found[1], 0) << "no kill left the second content: the children did not really save";
  std::string names;
  for (const auto& name : strays) names += names.size() < 200 ? " " + name.string() : std::string{};
  EXPECT_LE(strays.size(), 1u) << insideAWrite << " of " << *kills << " kills landed inside a write, and "
                               << strays.size() << " temporary files are left in the documents folder, among them"
                               << names;
}

INSTANTIATE_TEST_SUITE_P(
    Files, KilledSave,
    ::testing::Values(KillCase{"Settings", kSettingsFileName, startWithTwoSettings, saveSettings, loadsSettings},
                      KillCase{"Practice", kPracticeFileName, startWithTwoPracticeRecords, savePractice, loadsPractice},
                      KillCase{"LargeTable", kLargeTableFile, makeTwoLargeTables, saveLargeTable, loadsLargeTable}),
    [](const auto& c) { return std::string{c.param.label}; });

}  // namespace
}  // namespace nimbrel
