#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/audio/MicrophoneInput.h"

namespace engine {

// The default SDL capture device, mono at the mixer's rate (SDL converts
// from what the hardware gives). SDL's audio thread only appends what it
// captured to a queue under a short lock; take() empties it on the
// engine's thread. The first frames taken are placed so that they end at
// the engine time of that take; the rest follow them without a gap.
class SdlMicrophone : public MicrophoneInput {
 public:
  SdlMicrophone() = default;
  ~SdlMicrophone() override;

  bool start(Micros now) override;
  void stop() override;
  std::optional<double> take(Micros now, std::vector<float>& out) override;

 private:
  static void captured(void* self, std::uint8_t* stream, int bytes);

  std::uint32_t device_ = 0;
  std::mutex lock_;
  std::vector<float> queue_;  // under lock_
  std::vector<float> taken_;
  std::optional<std::int64_t> next_;  // the clock's frame of the next frame taken
};

}  // namespace engine
