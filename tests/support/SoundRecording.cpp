/*
 * Loads a WAV through SDL and splits its interleaved 16-bit stereo samples into two float sides.
 */
#include "support/SoundRecording.h"

#include <SDL.h>

#include <cstdint>

namespace testsupport {

SoundRecording readSoundRecording(const std::filesystem::path& file) {
  SDL_AudioSpec spec{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (SDL_LoadWAV(file.c_str(), &spec, &data, &length) == nullptr) return {};
  SoundRecording recording;
  if (spec.format == AUDIO_S16LSB && spec.channels == 2) {
    recording.rate = spec.freq;
    const auto* samples = reinterpret_cast<const std::int16_t*>(data);
    recording.left.reserve(length / 4);
    recording.right.reserve(length / 4);
    // length counts bytes, four per stereo frame; the bound on i + 1 drops an incomplete last
    // frame.
    for (Uint32 i = 0; i + 1 < length / 2; i += 2) {
      recording.left.push_back(static_cast<float>(samples[i]) / 32767.0f);
      recording.right.push_back(static_cast<float>(samples[i + 1]) / 32767.0f);
    }
  }
  // SDL owns this buffer, so it is freed for rejected formats too.
  SDL_FreeWAV(data);
  return recording;
}

}  // namespace testsupport
