// A track timing file's bytes, read as the practice screen reads them: what
// the reader gives, when it gives anything, is a timing the loop can use.
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "fuzz/FuzzInput.h"
#include "session/TrackTiming.h"
#include "support/TempDir.h"

namespace {

const testsupport::TempDir scratch;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool made = std::filesystem::create_directories(scratch.path() / "audio");
  (void)made;
  fuzzsupport::putFile(scratch.path() / "audio" / "backing_fuzz.json", fuzzsupport::bytesOf(data, size));
  const engine::Files files(scratch.path(), scratch.path());
  const auto timing = nimbrel::trackTimingFor(files, "backing_fuzz.ogg");
  if (!timing) return 0;
  const bool usable = timing->bpm >= nimbrel::kTrackBpmMin && timing->bpm <= nimbrel::kTrackBpmMax &&
                      timing->beatsPerBar >= 1 && timing->beatsPerBar <= nimbrel::kTrackBeatsPerBarMax &&
                      timing->bars >= 1 && std::isfinite(timing->loopSeconds()) && timing->loopSeconds() > 0 &&
                      timing->firstDownbeatSeconds >= 0 && timing->firstDownbeatSeconds < timing->barSeconds();
  if (!usable) std::abort();
  return 0;
}
