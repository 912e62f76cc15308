/*
 * Opens SDL's default output and lets its audio thread pull blocks straight from the mixer's
 * render into SDL's buffer.
 */
#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>

#include "engine/audio/MixFormat.h"
#include "engine/audio/Mixer.h"

namespace engine {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(Mixer& mixer) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(mixer));
  SDL_AudioSpec wanted{};
  wanted.freq = kMixRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = kMixChannels;
  wanted.samples = 1024;
  wanted.callback = &SdlAudioDevice::pull;
  // SDL keeps this raw pointer; the object is on the heap, so moving the unique_ptr out to the
  // caller leaves it valid.
  wanted.userdata = device.get();
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the hardware takes.
  device->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device->device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // One buffer's length: 1024 frames at 48000 Hz would be about 21.3 ms.
  if (obtained.freq > 0) device->latencyMs_ = 1000.0 * obtained.samples / obtained.freq;
  // SDL opens devices paused, so pull first runs only after the fields above are set.
  SDL_PauseAudioDevice(device->device_, 0);
  return device;
}

SdlAudioDevice::~SdlAudioDevice() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::pull(void* self, std::uint8_t* stream, int bytes) {
  auto* device = static_cast<SdlAudioDevice*>(self);
  const auto frames = static_cast<std::size_t>(bytes) / (sizeof(float) * kMixChannels);
  device->mixer_.render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace engine
