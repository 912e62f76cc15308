#pragma once
// Interleaved audio in memory, WAV files in and out, and its level.
#include <string>
#include <vector>

#include "tools/common/Result.h"

namespace nimbrel::tracks {

struct Pcm {
  int sampleRate;
  int channels;
  std::vector<float> samples;  // interleaved, full scale = 1

  long frames() const { return channels == 0 ? 0 : static_cast<long>(samples.size()) / channels; }
};

// Reads 16-bit integer or 32-bit float WAV.
Result<Pcm> readWav(const std::string& path);
// Writes 16-bit integer WAV, rounding and clamping to full scale.
Result<Done> writeWav(const std::string& path, const Pcm& pcm);

// Frames [first, first + count) of `pcm`; fewer if it is shorter.
Pcm framesOf(const Pcm& pcm, long first, long count);

double rmsDbfs(const Pcm& pcm);
double peakDbfs(const Pcm& pcm);
void applyGainDb(Pcm& pcm, double db);

}  // namespace nimbrel::tracks
