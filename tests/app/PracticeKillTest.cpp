// The practice record must survive the app being killed while a player
// practises: after a SIGKILL at any moment the record opens (nothing is set
// aside), and it holds every position the player left before the kill, as
// long as it was on screen; also when another program held the record
// locked all along, and the rows waited beside it for the next launch.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <iostream>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "AppFixture.h"
#include "KillRuns.h"
#include "engine/files/UniqueFd.h"
#include "session/JamSessionScene.h"
#include "session/PracticeRecordRows.h"
#include "support/OtherProgram.h"

namespace nimbrel {
namespace {

const std::string kGuitarLesson = "1af35492-078a-4e8a-ae2f-323294fa34f7";
// Virtual time on each position before the next key press, and after it.
constexpr double kOnPositionMs = 250;
constexpr double kAfterKeyMs = 20;
// A step comes at the frame after its key, so its time shifts by up to a frame.
constexpr double kFrameMs = 1000.0 / 60;

// In the child: practises the lesson without end, stepping on by key, and
// tells `tell` each position it left once the step is done. Only _exit.
[[noreturn]] void practiseForever(testsupport::AppFixture& fixture, int tell) {
  auto engine = fixture.makeEngine();
  auto state = startApp(*engine, fixture.options());
  engine->scheduler().advanceBy(300);
  if (engine->runScriptCommand("open-lesson", kGuitarLesson).status != 0) ::_exit(3);
  engine->scheduler().advanceBy(0);
  auto* scene = dynamic_cast<JamSessionScene*>(engine->scenes().scene("jamsession"));
  if (!scene) ::_exit(4);
  const char ready = 0;
  if (::write(tell, &ready, 1) != 1) ::_exit(2);
  for (;;) {
    engine->scheduler().advanceBy(kOnPositionMs);
    const int left = scene->session().currentPosition;
    engine->keyPressed(engine::Key::Right);
    engine->scheduler().advanceBy(kAfterKeyMs);
    if (scene->session().currentPosition == left) ::_exit(5);
    const char byte = static_cast<char>(left);
    if (::write(tell, &byte, 1) != 1) ::_exit(2);
  }
}

struct Round {
  bool ready = false;
  int status = 0;
  std::vector<int> left;  // the positions the child said it left
};

std::optional<Round> killWhilePractising(testsupport::AppFixture& fixture, std::chrono::microseconds after) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  engine::UniqueFd heard{ends[0]};
  engine::UniqueFd tell{ends[1]};
  const pid_t child = testsupport::forkChildOfThisTest();
  if (child < 0) return std::nullopt;
  if (child == 0) practiseForever(fixture, tell.get());
  tell.close();
  Round round;
  char byte = 0;
  ssize_t got = 0;
  do {
    got = ::read(heard.get(), &byte, 1);
  } while (got < 0 && errno == EINTR);
  round.ready = got == 1;
  if (round.ready) std::this_thread::sleep_for(after);
  ::kill(child, SIGKILL);
  while (::waitpid(child, &round.status, 0) < 0 && errno == EINTR) {
  }
  char bytes[4096];
  for (;;) {
    got = ::read(heard.get(), bytes, sizeof bytes);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (ssize_t i = 0; i < got; ++i) round.left.push_back(bytes[i]);
  }
  return round;
}

enum class OtherProgram { None, HoldsTheRecordLocked };

class PracticeKill : public testing::TestWithParam<OtherProgram> {};

TEST_P(PracticeKill, TheRecordOpensAndHoldsEveryPositionLeft) {
  testsupport::AppFixture fixture;
  const bool locked = GetParam() == OtherProgram::HoldsTheRecordLocked;
  const auto record = fixture.documents() / kPracticeLogFileName;
  if (locked) {
    std::filesystem::create_directories(fixture.documents());
    ASSERT_TRUE(PracticeLog::open(record).log);
  }
  const auto kills = testsupport::killsToRun();
  ASSERT_TRUE(kills) << "NIMBREL_KILLS must be a positive whole number";
  std::mt19937 random(20261224u);
  // Up to some hundreds of steps a round; the early kills land in start-up's
  // opening of the record and the visit's first row.
  std::uniform_int_distribution<long> delay(0, 400'000);
  std::size_t kept = 0;
  int positionsLeft = 0;
  int lostAfterTheirStep = 0;
  for (int kill = 0; kill < *kills; ++kill) {
    const auto after = std::chrono::microseconds(kill < 3 ? kill * 1000 : delay(random));
    // Another program's lock, from before the child starts until after it is killed.
    std::optional<testsupport::OtherProgram> lock;
    if (locked) {
      lock.emplace(record);
      ASSERT_TRUE(lock->lockExclusively());
    }
    const auto round = killWhilePractising(fixture, after);
    lock.reset();
    ASSERT_TRUE(round) << "fork or pipe failed";
    ASSERT_TRUE(round->ready) << "the child ended before practising, status " << round->status;
    ASSERT_TRUE(WIFSIGNALED(round->status) && WTERMSIG(round->status) == SIGKILL)
        << "the child stopped practising by itself, status " << round->status;

    const auto read = testsupport::readPracticeRecord(fixture.documents());
    ASSERT_FALSE(read.setAside) << "kill " << kill << " (" << after.count() << " us) left a record that was set aside";
    ASSERT_TRUE(read.opened) << "kill " << kill;
    ASSERT_GE(read.rows.size(), kept) << "kill " << kill << " lost rows of earlier rounds";
    const std::size_t added = read.rows.size() - kept;
    // A kill between a step's write and its word to the test leaves one more.
    ASSERT_GE(added, round->left.size()) << "kill " << kill << " (" << after.count() << " us)";
    ASSERT_LE(added, round->left.size() + 1) << "kill " << kill;
    lostAfterTheirStep += added > round->left.size() ? 1 : 0;
    for (std::size_t i = 0; i < added; ++i) {
      const auto& row = read.rows[kept + i];
      if (i < round->left.size()) ASSERT_EQ(row.position, round->left[i]) << "kill " << kill << ", row " << i;
      EXPECT_EQ(row.lesson, kGuitarLesson);
      EXPECT_GT(row.seconds, (kOnPositionMs - kFrameMs - 1) / 1000) << "kill " << kill << ", row " << i;
      EXPECT_LT(row.seconds, (kOnPositionMs + kAfterKeyMs + kFrameMs + 1) / 1000) << "kill " << kill << ", row " << i;
    }
    kept = read.rows.size();
    positionsLeft += static_cast<int>(round->left.size());
  }
  RecordProperty("Kills", *kills);
  RecordProperty("PositionsLeft", positionsLeft);
  RecordProperty("RowsKept", static_cast<int>(kept));
  RecordProperty("KilledBetweenWriteAndWord", lostAfterTheirStep);
  std::cout << *kills << " kills: " << positionsLeft << " positions left, " << kept << " rows kept, "
            << lostAfterTheirStep << " kills between a write and its word\n";
  EXPECT_GT(positionsLeft, *kills) << "the children hardly practised: the kills told little";
}

INSTANTIATE_TEST_SUITE_P(Records, PracticeKill, testing::Values(OtherProgram::None, OtherProgram::HoldsTheRecordLocked),
                         [](const auto& info) {
                           return std::string(info.param == OtherProgram::None ? "Free" : "LockedByAnotherProgram");
                         });

}  // namespace
}  // namespace nimbrel
