#pragma once
// Runs a track through a note detector in blocks of an awkward size, as a
// microphone would hand them over; with a run of expected notes, the
// detector is told what the player may play next as each note is heard,
// as listen mode tells it.
#include <algorithm>
#include <span>
#include <vector>

#include "PluckedTone.h"
#include "engine/listen/NoteDetector.h"

namespace listentest {

// The notes an instrument whose lowest string is near the lowest of `notes`
// can sound, up two octaves over the highest.
inline engine::listen::NoteRange rangeFor(const std::vector<int>& notes) {
  const auto [lowest, highest] = std::minmax_element(notes.begin(), notes.end());
  return {.lowestMidi = *lowest - 2, .highestMidi = *highest + 24};
}

inline std::vector<engine::listen::HeardNote> listenTo(engine::listen::NoteDetector& detector,
                                                       std::span<const float> track,
                                                       const std::vector<int>& expected = {}, std::size_t block = 333) {
  std::size_t next = 0;
  const auto tell = [&] {
    std::vector<int> likely;
    for (std::size_t k = next; k < expected.size() && k < next + 3; ++k) likely.push_back(expected[k]);
    detector.expect(likely, next > 0 ? std::optional<int>(expected[next - 1]) : std::nullopt);
  };
  tell();
  std::vector<engine::listen::HeardNote> heard;
  detector.setListener([&](const engine::listen::HeardNote& note) {
    heard.push_back(note);
    if (next < expected.size() && note.midi == expected[next]) ++next;
    tell();
  });
  for (std::size_t at = 0; at < track.size(); at += block) {
    const std::size_t count = std::min(block, track.size() - at);
    detector.feed(track.subspan(at, count), 1000.0 * static_cast<double>(at) / kRate);
  }
  return heard;
}

inline std::vector<engine::listen::HeardNote> listenTo(std::span<const float> track, const std::vector<int>& expected) {
  engine::listen::NoteDetector detector(rangeFor(expected));
  return listenTo(detector, track, expected);
}

}  // namespace listentest
