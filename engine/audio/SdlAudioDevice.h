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

  // How long after a block is rendered it is heard, as far as SDL tells:
  // the device's buffer, which SDL fills a whole one ahead. SDL 2 names no
  // latency past that (the sound server's, the hardware's); whoever lines
  // the mix up with a microphone measures the rest.
  [[nodiscard]] double latencyMs() const { return latencyMs_; }

 private:
  explicit SdlAudioDevice(Mixer& mixer) : mixer_(mixer) {}
  static void pull(void* self, std::uint8_t* stream, int bytes);

  Mixer& mixer_;
  std::uint32_t device_ = 0;
  double latencyMs_ = 0;
};

}  // namespace engine
