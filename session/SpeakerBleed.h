#pragma once
// How loud the app's own playback is in the microphone. The microphone's
// gain and the speakers' distance are unknown, so the offset between the two
// is learned: the least the microphone heard above the output over the last
// few seconds, which is the speakers alone whenever the player is silent.
#include <cstddef>
#include <deque>
#include <span>

namespace nimbrel {

class SpeakerBleed {
 public:
  static constexpr double kWindowMs = 3000;
  static constexpr double kQuietOutputDb = -60;  // below this the app plays nothing to hear
  static constexpr std::size_t kFewest = 8;      // blocks before the offset is trusted

  // One block of the microphone at `micDb` while the output was at
  // `outputDb`, both dBFS, `blockMs` long. Returns the level the playback is
  // heard at now, or -inf when it is silent or not yet known.
  double heardDb(double micDb, double outputDb, double blockMs);

 private:
  struct Sample {
    double offsetDb;
    double ms;
  };
  std::deque<Sample> window_;
  double spanMs_ = 0;
};

// RMS of the block in dBFS; -120 for silence.
double blockLevelDb(std::span<const float> mono);

}  // namespace nimbrel
