/*
 * Estimates how loud playback is at the microphone by adding the smallest recent
 * microphone-minus-output offset to the current output level.
 */
#include "session/SpeakerBleed.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/Decibels.h"

namespace nimbrel {

double blockLevelDb(std::span<const float> mono) { return engine::dbfsOf(mono); }

double SpeakerBleed::heardDb(double micDb, double outputDb, double blockMs) {
  constexpr double kNone = -std::numeric_limits<double>::infinity();
  // Quiet blocks are not stored, so learned offsets survive a pause.
  if (outputDb < kQuietOutputDb) return kNone;
  window_.push_back({micDb - outputDb, blockMs});
  spanMs_ += blockMs;
  // Drops a block only while the rest still span 3000 ms: 31 blocks of 100 ms become 30.
  while (window_.size() > 1 && spanMs_ - window_.front().ms >= kWindowMs) {
    spanMs_ -= window_.front().ms;
    window_.pop_front();
  }
  if (window_.size() < kFewest) return kNone;
  const auto least =
      std::min_element(window_.begin(), window_.end(), [](Sample a, Sample b) { return a.offsetDb < b.offsetDb; });
  return outputDb + least->offsetDb;
}

}  // namespace nimbrel
