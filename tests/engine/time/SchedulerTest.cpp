/*
 * Steps a Scheduler by hand and compares what ran, and when, with the expected order; no real time
 * passes. Frames lie a sixtieth of a second apart, starting with frame 0 at time 0. At a frame the
 * due timers run first and the frame listeners after them, and an advance ends with one more timer
 * pass at its final time. Delays and advanceBy count in milliseconds, while now, event times,
 * frameTime and advanceTo count in microseconds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/time/Scheduler.h"

namespace engine {
namespace {

TEST(Scheduler, DueTimersFireInDueTimeOrderThenFrameCallbacksThenDraw) {
  Scheduler s;
  std::vector<std::string> log;
  s.setDrawHook([&] { log.push_back("draw"); });
  s.addFrameListener([&](const FrameEvent&) { log.push_back("frame"); });
  // Started out of order; all due before the first frame after 0 (16.666 ms).
  s.after(10, [&] { log.push_back("t10"); });
  s.after(5, [&] { log.push_back("t5a"); });
  s.after(5, [&] { log.push_back("t5b"); });
  s.advanceTo(0);  // frame 0 at time 0: nothing due yet
  // Frame 0 has logged a frame and a draw of its own, which are dropped here.
  log.clear();
  s.advanceTo(frameTime(1));
  // Timers with the same due time keep the order in which they were started.
  EXPECT_EQ(log, (std::vector<std::string>{"t5a", "t5b", "t10", "frame", "draw"}));
}

TEST(Scheduler, TimersFireAtTheirExactTimeBetweenFrames) {
  Scheduler s;
  Micros firedAt = -1;
  s.after(1020, [&] { firedAt = s.now(); });
  // The advances end at 1019.9 and then at 1020 ms, between the frames at 1016.7 and 1033.3. The
  // timer hits its exact time because the last advance stops there.
  s.advanceBy(1019.9);
  EXPECT_EQ(firedAt, -1);
  s.advanceBy(0.1);
  EXPECT_EQ(firedAt, fromMillis(1020));
}

TEST(Scheduler, RepeatingTimerDoesNotDriftOverAMinute) {
  Scheduler s;
  std::vector<Micros> times;
  s.every(1020, [&](const TimerEvent& e) { times.push_back(e.time); });
  s.advanceBy(60'000);
  // A 59th call would be due at 60.18 s, past the end.
  ASSERT_EQ(times.size(), 58u);  // 58 * 1.02 s = 59.16 s
  // Within a long wait timers fire at the first frame on or after their due
  // time; repeats count from the due time, so the error never grows.
  for (std::size_t i = 0; i < times.size(); ++i) {
    const Micros due = fromMillis(1020.0 * static_cast<double>(i + 1));
    EXPECT_GE(times[i], due);
    EXPECT_LT(times[i], due + frameTime(1));
  }
}

TEST(Scheduler, LimitedRepeatsStopAndCountUp) {
  Scheduler s;
  std::vector<int> counts;
  // The limit of 3 ends the timer although ten intervals fit in the 1000 ms. Counting starts at 1.
  auto h = s.every(
      100, [&](const TimerEvent& e) { counts.push_back(e.count); }, 3);
  s.advanceBy(1000);
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(h.isPending());
}

TEST(Scheduler, ZeroDelayTimerStartedInsideAPassRunsInTheNextPass) {
  Scheduler s;
  std::vector<std::string> log;
  s.addFrameListener([&](const FrameEvent&) { log.push_back("frame"); });
  s.after(0, [&] {
    log.push_back("outer");
    // Left for the next pass, so a callback that starts itself again with no delay can't keep a
    // pass from ending.
    s.after(0, [&] { log.push_back("inner"); });
  });
  s.advanceTo(0);  // the frame's timer pass, the frame, then the closing pass
  EXPECT_EQ(log, (std::vector<std::string>{"outer", "frame", "inner"}));
}

TEST(Scheduler, CancellingInsideCallbacksIsSafe) {
  Scheduler s;
  std::vector<std::string> log;
  // The handles are declared first because the callback captures them by reference and runs after
  // both have been assigned.
  TimerHandle self;
  TimerHandle later;
  // Cancels itself (a repeating timer) and another timer due in the same pass.
  self = s.every(10, [&](const TimerEvent&) {
    log.push_back("self");
    EXPECT_TRUE(self.cancel());
    // Both timers are due at 10 ms and self was started first, so later is already due but has not
    // run when it is cancelled.
    EXPECT_TRUE(later.cancel());
    EXPECT_FALSE(later.cancel());  // a second cancel does nothing
  });
  later = s.after(10, [&] { log.push_back("later"); });
  s.advanceBy(100);
  EXPECT_EQ(log, (std::vector<std::string>{"self"}));
  EXPECT_FALSE(self.isPending());
  EXPECT_EQ(s.pendingTimerCount(), 0u);
}

TEST(Scheduler, CancellingAFiredOrCancelledTimerDoesNothing) {
  Scheduler s;
  int fired = 0;
  auto once = s.after(5, [&] { ++fired; });
  s.advanceBy(10);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(once.cancel());
  // A handle that was never given a timer accepts the same calls and does nothing.
  TimerHandle empty;
  EXPECT_FALSE(empty.cancel());
  empty.pause();
  empty.resume();
  EXPECT_FALSE(empty.isPending());
}

TEST(Scheduler, PauseFreezesTheRestAndResumeCountsOnFromThere) {
  Scheduler s;
  Micros firedAt = -1;
  auto h = s.after(1000, [&] { firedAt = s.now(); });
  s.advanceBy(300);
  h.pause();
  EXPECT_TRUE(h.isPaused());
  EXPECT_EQ(h.remaining(), fromMillis(700));
  s.advanceBy(5000);
  EXPECT_EQ(firedAt, -1);
  h.resume();
  s.advanceBy(699);
  EXPECT_EQ(firedAt, -1);
  s.advanceBy(1);
  // Paused at 300 ms with 700 left, resumed at 5300 ms, so it fires at 5300 + 700 = 6000.
  EXPECT_EQ(firedAt, fromMillis(6000));
}

TEST(Scheduler, HandlesOutliveTheirScheduler) {
  TimerHandle h;
  {
    Scheduler s;
    // The scheduler is destroyed with the timer still pending, and the handle has to notice that
    // rather than reach into it.
    h = s.after(100, [] {});
  }
  EXPECT_FALSE(h.isPending());
  EXPECT_FALSE(h.cancel());
}

TEST(Scheduler, FrameCallbacksRunSixtyTimesASecond) {
  Scheduler s;
  int frames = 0;
  s.addFrameListener([&](const FrameEvent&) { ++frames; });
  s.advanceBy(1000);
  EXPECT_EQ(frames, 61);  // frames 0 to 60, the last at exactly 1 s
  s.advanceBy(1000);
  // The second advance adds frames 61 to 120, which is 60; frame 0 made the first one longer.
  EXPECT_EQ(frames, 121);
}

TEST(Scheduler, FrameListenersAddedOrRemovedInsideACallback) {
  Scheduler s;
  std::vector<std::string> log;
  // Here 0 stands for no listener yet, so the callback adds its own listener just once.
  FrameListenerId second = 0;
  FrameListenerId added = 0;
  s.addFrameListener([&](const FrameEvent&) {
    log.push_back("first");
    s.removeFrameListener(second);  // not called in this frame any more
    // A listener added during a frame waits for the next one, while a removal takes effect at
    // once.
    if (added == 0) added = s.addFrameListener([&](const FrameEvent&) { log.push_back("added"); });
  });
  second = s.addFrameListener([&](const FrameEvent&) { log.push_back("second"); });
  s.advanceTo(0);
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  log.clear();
  s.advanceTo(frameTime(1));
  // The first listener has removed second again in this frame, which does nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
  EXPECT_FALSE(s.hasFrameListener(second));
}

TEST(Scheduler, ListenerRemovingItselfStopsAfterThatCall) {
  Scheduler s;
  int calls = 0;
  // Captured by reference, since the id is known only after addFrameListener returns.
  FrameListenerId id = 0;
  id = s.addFrameListener([&](const FrameEvent&) {
    ++calls;
    s.removeFrameListener(id);
  });
  s.advanceBy(500);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(s.frameListenerCount(), 0u);
}

TEST(Scheduler, ScopedHelpersReleaseOnDestruction) {
  Scheduler s;
  int frames = 0;
  bool fired = false;
  {
    ScopedFrameListener listener(s, [&](const FrameEvent&) { ++frames; });
    ScopedTimer timer(s.after(100, [&] { fired = true; }));
    // Frame 0 runs inside the scope and is the one frame counted. The timer is still pending when
    // the scope ends, and its helper cancels it.
    s.advanceTo(0);
  }
  s.advanceBy(1000);
  EXPECT_EQ(frames, 1);
  EXPECT_FALSE(fired);
}

TEST(Scheduler, AfterPassHookRunsAfterTimersAndAfterFrameCallbacks) {
  Scheduler s;
  std::vector<std::string> log;
  s.setAfterPassHook([&] { log.push_back("settle"); });
  s.addFrameListener([&](const FrameEvent&) { log.push_back("frame"); });
  s.after(1, [&] { log.push_back("timer"); });
  s.advanceTo(0);
  // The hook follows the frame's timer pass, the listeners and the closing pass, though no timer
  // was due in either pass.
  EXPECT_EQ(log, (std::vector<std::string>{"settle", "frame", "settle", "settle"}));
  log.clear();
  // One millisecond is short of the next frame, so this is a timer pass alone.
  s.advanceTo(fromMillis(1));
  EXPECT_EQ(log, (std::vector<std::string>{"timer", "settle"}));
}

TEST(Scheduler, TheClockHookHearsEveryNewTimeBeforeAnythingRunsThere) {
  Scheduler s;
  std::vector<std::string> log;
  s.setClockHook([&](Micros now) { log.push_back("clock " + std::to_string(now)); });
  s.addFrameListener([&](const FrameEvent& e) { log.push_back("frame " + std::to_string(e.time)); });
  s.after(20, [&] { log.push_back("timer " + std::to_string(s.now())); });
  s.advanceTo(0);
  EXPECT_EQ(log, (std::vector<std::string>{"frame 0"})) << "the clock has not moved";
  log.clear();
  s.advanceTo(40'000);
  // The clock stops at the frames and at the end of the advance. A timer due at 20 ms therefore
  // runs at 33333, the first stop after it.
  EXPECT_EQ(log, (std::vector<std::string>{"clock 16666", "frame 16666", "clock 33333", "timer 33333", "frame 33333",
                                           "clock 40000"}));
  log.clear();
  // An advance to the present time moves nothing, so the hook stays silent.
  s.advanceTo(40'000);
  EXPECT_TRUE(log.empty());
  // An empty hook is accepted and must not be called by the advance that follows.
  s.setClockHook(nullptr);
  s.advanceBy(100);
}

}  // namespace
}  // namespace engine
