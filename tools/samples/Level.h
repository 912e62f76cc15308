#pragma once
// The level of a note sample: how loud it sounds and how high its peaks go.
//
// Loudness is EBU R128 momentary loudness (K-weighted, 400 ms window), its
// highest value over the note. A plucked note is loudest in its first
// 400 ms and decays after them, so that window is what a player hears of
// it; the K-weighting keeps a bass note and a ukulele note at one loudness
// to the ear, where plain RMS would favour the bass.
#include <optional>

#include "tools/common/Result.h"
#include "tools/tracks/Pcm.h"

namespace nimbrel::samples {

// The backing tracks measure -18.1 LUFS integrated (-17.9 to -18.2 over all
// of them; they are set to RMS -20 dBFS): a tapped note sits 6 dB above.
inline constexpr double kTargetLufs = -12.0;
inline constexpr double kPeakCeilingDbfs = -1.0;

// Nothing for silence or audio shorter than one window.
std::optional<double> loudestMomentaryLufs(const tracks::Pcm& pcm);

// Sets `mono` to kTargetLufs with no peak above `ceilingDbfs`: where the
// gain alone would lift a peak past it, a look-ahead limiter holds the
// attack under it.
Result<Done> levelNote(tracks::Pcm& mono, double ceilingDbfs);

}  // namespace nimbrel::samples
