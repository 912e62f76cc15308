#pragma once
// Where the beats and bars of a backing track fall, as the track's timing
// file beside it says: "audio/backing_c_major.ogg" has "audio/backing_c_major.json",
//   {"bpm": 90, "beatsPerBar": 4, "bars": 8, "firstDownbeatSeconds": 0.0116...}
// written when the track was rendered. The loop file is bars * beatsPerBar
// beats long and its first downbeat lies firstDownbeatSeconds into it.
#include <optional>
#include <string>

#include "engine/files/Files.h"

namespace nimbrel {

inline constexpr double kTrackBpmMin = 20;
inline constexpr double kTrackBpmMax = 300;
inline constexpr int kTrackBeatsPerBarMax = 16;

struct TrackTiming {
  double bpm = 0;
  int beatsPerBar = 0;
  int bars = 0;
  double firstDownbeatSeconds = 0;

  double beatSeconds() const { return 60.0 / bpm; }
  double barSeconds() const { return beatsPerBar * beatSeconds(); }
  double loopSeconds() const { return bars * barSeconds(); }

  bool operator==(const TrackTiming&) const = default;
};

// How far a track's decoded length may lie from its timing's loopSeconds().
// tools/tracks renders each loop as exactly bars * beatsPerBar beats of
// frames (its lead-in is the tail of the previous pass, inside that length;
// the frame count is truncated, losing less than one frame when a beat is no
// whole number of them) and oggenc keeps that count exactly. 5 ms is 110
// frames at the tracks' 22050 Hz, far above what rendering loses, and well
// under the 16.7 ms of a display frame by which a step of the bar loop may
// come late anyway; a file further off is not the loop its timing describes.
inline constexpr double kTrackLengthToleranceSeconds = 0.005;

// Whether a track whose one pass decodes to `decodedSeconds` is the loop
// that its timing describes.
bool timingFitsLength(const TrackTiming& timing, double decodedSeconds);

// The timing of the track file named as the session names it
// ("backing_c_major.ogg"), read from "audio/<stem>.json" among the
// resources. Nothing when that file is missing, damaged or implausible:
// bpm outside 20 to 300, beatsPerBar outside 1 to 16, no bars, or a first
// downbeat before the start or past the first bar. Nothing is guessed.
std::optional<TrackTiming> trackTimingFor(const engine::Files& files, const std::string& trackFile);

}  // namespace nimbrel
