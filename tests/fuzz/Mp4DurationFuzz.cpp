// MP4 movie-header input: whatever the bytes, reading a duration neither
// crashes nor reads past them, and what it gives is a number of seconds.
#include <cmath>
#include <cstdlib>

#include "engine/video/Mp4Duration.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto seconds = engine::mp4DurationOfBytes(fuzzsupport::bytesOf(data, size));
  if (seconds && !(std::isfinite(*seconds) && *seconds >= 0)) std::abort();
  return 0;
}
