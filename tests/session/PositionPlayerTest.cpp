/*
 * Runs the player on a scheduler whose time moves only when a test advances it, and compares the
 * hook calls as lines of text. Each line carries the virtual time, and whole lists are compared,
 * so a missing, surplus, late or reordered call fails the test. The calls cover a run that ends by
 * itself, one that is stopped and one that is replaced by another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/PositionPlayer.h"

namespace nimbrel {
namespace {

// What the player did, as "t=600 sound 50", "t=600 light 48 off" lines.
class PlayerLog {
 public:
  explicit PlayerLog(engine::Scheduler& scheduler) : scheduler_(scheduler) {}
  // The hooks capture this log, so it must outlive the player. The tests declare scheduler, log
  // and player in that order, and they are destroyed in reverse.
  PositionPlayer::Hooks hooks() {
    return {.sound = [this](int midi) { add("sound " + std::to_string(midi)); },
            .light = [this](int midi, bool lit) { add("light " + std::to_string(midi) + (lit ? " on" : " off")); },
            .silence = [this] { add("silence"); },
            .ended = [this] { add("ended"); }};
  }
  std::vector<std::string> lines;

 private:
  void add(const std::string& what) {
    lines.push_back("t=" + std::to_string(static_cast<long>(scheduler_.nowMs())) + " " + what);
  }
  engine::Scheduler& scheduler_;
};

TEST(PositionPlayer, SoundsEachNoteOneStepAfterTheLastAndLetsTheLastRing) {
  engine::Scheduler scheduler;
  PlayerLog log(scheduler);
  PositionPlayer player(scheduler, log.hooks());
  player.play({48, 50, 48});  // 100 a minute: one every 600 ms
  EXPECT_TRUE(player.playing());
  scheduler.advanceBy(5000);
  EXPECT_FALSE(player.playing());
  // The last note gets a full step too: its light goes out at 1800, together with the end. There
  // is no "silence" line, which is how a natural end differs from a stop.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"t=0 light 48 on", "t=0 sound 48",                            //
                                                 "t=600 light 48 off", "t=600 light 50 on", "t=600 sound 50",  //
                                                 "t=1200 light 50 off", "t=1200 light 48 on", "t=1200 sound 48",
                                                 "t=1800 light 48 off", "t=1800 ended"}));
}

TEST(PositionPlayer, StoppingPutsTheNoteOutAndCutsTheSound) {
  engine::Scheduler scheduler;
  PlayerLog log(scheduler);
  PositionPlayer player(scheduler, log.hooks());
  // At 120 a minute a step is 60000 / 120 = 500 ms, so the stop at 700 falls within the second
  // note and the third, due at 1000, must not come.
  player.play({40, 45, 50}, 120);
  scheduler.advanceBy(700);
  player.stop();
  player.stop();  // nothing more
  // Runs well past the time of the third note, so a timer left behind by the stop would show up in
  // the log.
  scheduler.advanceBy(5000);
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{"t=0 light 40 on", "t=0 sound 40", "t=500 light 40 off", "t=500 light 45 on",
                                      "t=500 sound 45", "t=700 light 45 off", "t=700 silence", "t=700 ended"}));
}

TEST(PositionPlayer, PlayingAgainStartsOverAndAnEmptyRunPlaysNothing) {
  engine::Scheduler scheduler;
  PlayerLog log(scheduler);
  PositionPlayer player(scheduler, log.hooks());
  // An empty run calls no hook, not even the one for the end.
  player.play({});
  EXPECT_FALSE(player.playing());
  EXPECT_TRUE(log.lines.empty());
  player.play({60, 62});
  scheduler.advanceBy(300);
  player.play({64});
  scheduler.advanceBy(3000);
  // The second play ends the first run as a stop would, before its own first note. The note due at
  // 600 is dropped, and 64 goes out at 300 + 600 = 900.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"t=0 light 60 on", "t=0 sound 60", "t=300 light 60 off",
                                                 "t=300 silence", "t=300 ended", "t=300 light 64 on", "t=300 sound 64",
                                                 "t=900 light 64 off", "t=900 ended"}));
}

}  // namespace
}  // namespace nimbrel
