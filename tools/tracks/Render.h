#pragma once
// From arrangement to a seamlessly looping, level-matched Ogg Vorbis file.
#include <string>

#include "tools/common/Result.h"
#include "tools/tracks/Arrangement.h"

namespace nimbrel::tracks {

inline constexpr int kSampleRate = 22050;
inline constexpr double kTargetRmsDbfs = -20.0;
inline constexpr double kPeakCeilingDbfs = -1.0;

// The loop starts this far before the downbeat of the second pass, so the
// join falls among ringing notes instead of on the attacks of the downbeat,
// whose first samples step from silence by nature. About 12 ms, and shorter
// than a sixteenth note, so no other attack lands there either. The file's
// first downbeat is therefore this many frames into it.
inline constexpr long kLoopLeadFrames = 256;

struct RenderTools {
  std::string fluidsynth;
  std::string oggenc;
  std::string soundfont;
};

// Writes `workStem`.mid (one pass, kept for reading) and the Ogg file at
// `outPath`; intermediate files under `workStem` are removed afterwards.
Result<Done> renderTrack(const Arrangement& arrangement, const std::string& workStem, const std::string& outPath,
                         const RenderTools& tools);

}  // namespace nimbrel::tracks
