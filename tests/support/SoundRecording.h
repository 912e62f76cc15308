#pragma once
// A recording of the app's mix (record-audio writes 16-bit stereo WAV), read
// back as two sides of float samples.
#include <filesystem>
#include <vector>

namespace testsupport {

struct SoundRecording {
  int rate = 0;
  std::vector<float> left;
  std::vector<float> right;
};

// Empty (rate 0) when SDL cannot read the file as a 16-bit stereo WAV.
SoundRecording readSoundRecording(const std::filesystem::path& file);

}  // namespace testsupport
