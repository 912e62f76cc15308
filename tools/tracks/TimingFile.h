#pragma once
// The timing of a rendered track, written beside it as a small JSON file so
// the app knows where its beats and bars fall without measuring the audio:
//   {"bpm": 90, "beatsPerBar": 4, "bars": 8, "firstDownbeatSeconds": 0.0116...}
#include <nlohmann/json.hpp>
#include <string>

#include "tools/common/Result.h"
#include "tools/tracks/Arrangement.h"

namespace nimbrel::tracks {

// The timing of the loop file rendered from `arrangement`.
nlohmann::json timingJson(const Arrangement& arrangement);

// The timing file's path for a track's Ogg file: the same name with ".json".
std::string timingPathFor(const std::string& oggPath);

// Writes timingJson(arrangement) to `path`, through a temporary file renamed
// into place, so a reader never finds half a file.
Result<Done> writeTimingFile(const Arrangement& arrangement, const std::string& path);

}  // namespace nimbrel::tracks
