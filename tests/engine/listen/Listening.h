#pragma once
// Runs a track through a note detector in blocks of an awkward size, as a
// microphone would hand them over.
#include <span>
#include <vector>

#include "PluckedTone.h"
#include "engine/listen/NoteDetector.h"

namespace listentest {

inline std::vector<engine::listen::HeardNote> listenTo(engine::listen::NoteDetector& detector, std::span<const float> track,
                                               std::size_t block = 333) {
  for (std::size_t at = 0; at < track.size(); at += block) {
    const std::size_t count = std::min(block, track.size() - at);
    detector.feed(track.subspan(at, count), 1000.0 * static_cast<double>(at) / kRate);
  }
  return detector.take();
}

inline std::vector<engine::listen::HeardNote> listenTo(std::span<const float> track,
                                                       engine::listen::NoteRange range = {}) {
  engine::listen::NoteDetector detector(range);
  return listenTo(detector, track);
}

}  // namespace listentest
