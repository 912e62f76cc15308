/*
 * Holds the state of one timer as plain data, with its due time, repeat period, remaining
 * iterations and what a pause sets aside.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/time/Scheduler.h"

namespace engine::detail {

enum class TimerState { Pending, Done, Cancelled };

struct TimerRecord {
  Micros due = 0;
  Micros period = 0;
  int iterationsLeft = 1;  // 0: without end
  int count = 0;
  std::uint64_t seq = 0;
  TimerState state = TimerState::Pending;
  bool paused = false;
  Micros pausedRemaining = 0;
  TimerCallback callback;
  // Weak, so the record alone does not keep the clock alive.
  std::weak_ptr<Micros> clock;
};

}  // namespace engine::detail
