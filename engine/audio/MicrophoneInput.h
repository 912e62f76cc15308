#pragma once

#include <optional>
#include <vector>

#include "engine/time/Time.h"

namespace engine {

// Where the microphone's sound comes from: a capture device, or a file fed
// in step with the engine's clock. Frames are mono floats at the mixer's
// rate. Every call comes from the engine's thread.
class MicrophoneInput {
 public:
  MicrophoneInput() = default;
  MicrophoneInput(const MicrophoneInput&) = delete;
  MicrophoneInput& operator=(const MicrophoneInput&) = delete;
  virtual ~MicrophoneInput() = default;

  // Starts capturing at engine time `now`; false when there is nothing to
  // capture from.
  virtual bool start(Micros now) = 0;
  virtual void stop() = 0;
  // Appends to `out` the frames captured since the last take, up to `now`,
  // and gives the engine time (ms) of the first of them; nothing when none.
  virtual std::optional<double> take(Micros now, std::vector<float>& out) = 0;
};

}  // namespace engine
