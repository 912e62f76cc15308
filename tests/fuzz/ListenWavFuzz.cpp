// A WAV file's bytes, as `listen FILE` hands them to the microphone: the
// reader refuses the file with a reason that names it, or hears it through
// to its end, never more frames than its samples make at the mixer's rate,
// every one a finite level, and never reads past what the file holds.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/audio/MicrophoneWav.h"
#include "fuzz/FuzzInput.h"
#include "support/TempDir.h"

namespace {

const testsupport::TempDir scratch;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = scratch.path() / "take.wav";
  fuzzsupport::putFile(file, fuzzsupport::bytesOf(data, size));
  engine::MicrophoneWav::Opened opened = engine::MicrophoneWav::open(file);
  if (const auto* reason = std::get_if<std::string>(&opened)) {
    const std::string prefix = file.string() + ": ";
    if (reason->size() <= prefix.size() || reason->compare(0, prefix.size(), prefix) != 0) std::abort();
    return 0;
  }
  engine::MicrophoneWav& wav = *std::get<std::unique_ptr<engine::MicrophoneWav>>(opened);
  // At most half a frame of 16-bit mono per byte, at the lowest rate taken
  // (22050 Hz), brought to 44100 Hz: one frame a byte, and the resampler's
  // rounding.
  const std::size_t most = size + 2;
  std::vector<float> frames(most + 1);
  std::size_t heard = 0;
  // Blocks of uneven sizes, with a pass over a few frames on the way, as a
  // stop and a start of capture make.
  const std::size_t blocks[] = {1, 7, 300, 4096, 13};
  for (std::size_t i = 0;; ++i) {
    if (i == 3) wav.skip(5);
    const std::size_t wanted = std::min(blocks[i % std::size(blocks)], frames.size() - heard);
    const std::size_t got = wav.read(frames.data() + heard, wanted);
    heard += got;
    if (heard > most) std::abort();
    if (got < wanted || wanted == 0) break;
  }
  for (std::size_t i = 0; i < heard; ++i) {
    if (!std::isfinite(frames[i]) || std::fabs(frames[i]) > 2) std::abort();
  }
  return 0;
}
