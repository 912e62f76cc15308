#pragma once

#include <map>
#include <memory>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Plays through SDL_mixer. Channel 1 is SDL_mixer's music; play on any other
// channel fails and the other calls ignore it. SDL_mixer's music is global,
// so at most one of these should be open at a time.
class SdlMixerAudio : public AudioBackend {
 public:
  static constexpr int kMusicChannel = 1;

  // nullptr when there is no audio device to open.
  static std::unique_ptr<SdlMixerAudio> open();

  ~SdlMixerAudio() override;

  std::optional<int> loadStream(const std::filesystem::path& file) override;
  bool play(int stream, int channel, int loops) override;
  void pause(int channel) override;
  void resume(int channel) override;
  void stop(int channel) override;
  void release(int stream) override;

 private:
  class Music;

  SdlMixerAudio() = default;

  std::map<int, std::unique_ptr<Music>> streams_;
  int nextStream_ = 1;
};

}  // namespace engine
