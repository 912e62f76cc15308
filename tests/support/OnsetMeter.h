#pragma once
// Where notes and beats start in recorded audio, with aubio's onset
// detector, and the rate they come at.
#include <span>
#include <vector>

namespace testsupport {

struct Onset {
  double seconds;   // from the start of the audio read
  double strength;  // the detection function's value where it was found
};

struct OnsetSettings {
  const char* method = "hfc";
  double threshold = 0.3;
  double minGapSeconds = 0.15;  // onsets closer than this count once
  double silenceDb = -60;
};

std::vector<Onset> detectOnsets(std::span<const float> mono, int sampleRate, OnsetSettings settings = {});

// Onsets a minute over the whole run from the first to the last; 0 for
// fewer than two.
double onsetsPerMinute(const std::vector<Onset>& onsets);

}  // namespace testsupport
