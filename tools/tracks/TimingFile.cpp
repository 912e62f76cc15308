/*
 * Turns an arrangement's tempo and bar counts into one line of JSON and puts it in place by
 * writing a sibling file, then renaming it.
 */
#include "tools/tracks/TimingFile.h"

#include <filesystem>
#include <fstream>

#include "tools/tracks/Render.h"

namespace nimbrel::tracks {

nlohmann::json timingJson(const Arrangement& arrangement) {
  // The downbeat offset comes from the render constants, not the arrangement; the cast makes the
  // division floating-point.
  return {{"bpm", arrangement.bpm},
          {"beatsPerBar", arrangement.beatsPerBar},
          {"bars", arrangement.bars},
          {"firstDownbeatSeconds", static_cast<double>(kLoopLeadFrames) / kSampleRate}};
}

std::string timingPathFor(const std::string& oggPath) {
  // Only the last extension changes: "out/a.b.ogg" gives "out/a.b.json".
  return std::filesystem::path(oggPath).replace_extension(".json").string();
}

Result<Done> writeTimingFile(const Arrangement& arrangement, const std::string& path) {
  const std::string partial = path + ".partial";
  {
    // Truncation discards leftovers from an earlier failed run; the enclosing block closes the
    // stream before the rename.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << timingJson(arrangement).dump() << "\n";
    if (!out) return Result<Done>::failure("cannot write " + partial);
  }
  std::error_code error;
  std::filesystem::rename(partial, path, error);
  if (error) return Result<Done>::failure("cannot move " + partial + ": " + error.message());
  return Result<Done>::success({});
}

}  // namespace nimbrel::tracks
