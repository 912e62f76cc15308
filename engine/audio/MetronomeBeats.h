#pragma once

#include <filesystem>
#include <optional>

namespace engine {

// What the metronome plays and where its beats fall.
struct MetronomeBeats {
  std::filesystem::path click, accent;  // one-shot sounds; the accent on beat 1 of each bar
  int beatsPerBar = 4;
  double beatSeconds = 60.0 / 90;    // a beat in the followed stream's own time, or on the mixer's clock
  double firstBeatSeconds = 0;       // where beat 1 of a bar lies in the followed stream's time
  std::optional<int> followChannel;  // follow this channel's stream while it plays
  double gainDb = 0;
};

}  // namespace engine
