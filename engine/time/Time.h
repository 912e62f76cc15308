#pragma once
#include <cstdint>

namespace engine {

// Engine time, in microseconds since the engine's clock started. Virtual in
// headless runs and tests, real on the desktop; logic never reads a system clock.
using Micros = std::int64_t;

constexpr Micros fromMillis(double ms) { return static_cast<Micros>(ms * 1000.0 + (ms >= 0 ? 0.5 : -0.5)); }
constexpr double toMillis(Micros us) { return static_cast<double>(us) / 1000.0; }

constexpr int kFramesPerSecond = 60;

// Start of frame `index`; frames fall on whole microseconds, without drift.
constexpr Micros frameTime(std::int64_t index) { return index * 1'000'000 / kFramesPerSecond; }

}  // namespace engine
