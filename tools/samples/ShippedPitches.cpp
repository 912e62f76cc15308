/*
 * Collects the pitches that the seeded sessions of one instrument mark, reading each session from
 * the resource tree and giving up at the first one that cannot be read.
 */
#include "tools/samples/ShippedPitches.h"

#include "catalogue/SeedList.h"
#include "session/PositionNotes.h"
#include "session/SessionFile.h"

namespace nimbrel::samples {

Result<std::set<int>> shippedPitches(Instrument instrument, const std::filesystem::path& resourceDir) {
  std::set<int> pitches;
  for (const SeedEntry& entry : seedList()) {
    if (entry.InstrumentType != instrument) continue;
    const auto file = resourceDir / "sessions" / (std::string(entry.Appid) + ".xml");
    const auto session = readSessionFile(file);
    if (!session) return Result<std::set<int>>::failure("cannot read " + file.string());
    // The set keeps a pitch shared by several sessions once.
    pitches.merge(markedPitches(instrument, *session));
  }
  return Result<std::set<int>>::success(std::move(pitches));
}

}  // namespace nimbrel::samples
