#pragma once

namespace engine {

// What the mixer sums and what every device and recording gets from it:
// interleaved float stereo at 44100 frames a second.
inline constexpr int kMixRate = 44100;
inline constexpr int kMixChannels = 2;

}  // namespace engine
