#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class Mixer;

// An SDL audio device that pulls the mix from a mixer on SDL's audio
// thread (on the web, from the browser's audio callbacks). The mixer must
// outlive it.
class SdlAudioDevice {
 public:
  // nullptr when there is no device to open.
  static std::unique_ptr<SdlAudioDevice> open(Mixer& mixer);
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;
  ~SdlAudioDevice();

 private:
  explicit SdlAudioDevice(Mixer& mixer) : mixer_(mixer) {}
  static void pull(void* self, std::uint8_t* stream, int bytes);

  Mixer& mixer_;
  std::uint32_t device_ = 0;
};

}  // namespace engine
