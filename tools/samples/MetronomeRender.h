#pragma once
// The metronome's two sounds, rendered with fluidsynth from General MIDI
// percussion: a low wood block on every beat and a high one, louder, on the
// first beat of a bar. Each is a short, dry one-shot that starts at its
// onset, so a click played at a beat's time is heard on it.
#include <filesystem>
#include <string>

#include "tools/common/Result.h"
#include "tools/tracks/Render.h"

namespace nimbrel::samples {

inline constexpr const char* kMetronomeClickFile = "audio/metronome_click.ogg";
inline constexpr const char* kMetronomeAccentFile = "audio/metronome_accent.ogg";

// General MIDI percussion keys (channel 10).
inline constexpr int kClickKey = 77;   // Low Wood Block
inline constexpr int kAccentKey = 76;  // Hi Wood Block

inline constexpr int kMetronomeRate = 44100;
inline constexpr double kClickSeconds = 0.12;
inline constexpr double kClickFadeOutSeconds = 0.04;
// Peak levels: the wood block's attack is its whole sound, so its peak is
// what sets how it cuts through a track (RMS -20 dBFS, peaks near -1 dBFS);
// the accent sits 3 dB above the click, both under the -1 dBFS ceiling with
// room for what the codec adds.
inline constexpr double kClickPeakDbfs = -5.0;
inline constexpr double kAccentPeakDbfs = -2.0;

// Writes kMetronomeClickFile and kMetronomeAccentFile under `resourceDir`;
// intermediate files under `workStem` are removed afterwards.
Result<Done> renderMetronome(const std::filesystem::path& resourceDir, const std::string& workStem,
                             const tracks::RenderTools& tools);

}  // namespace nimbrel::samples
