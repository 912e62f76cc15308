/*
 * Plays streams through SDL_mixer's one music track, so kMusicChannel is the only channel that
 * does anything: play refuses others, while pause, resume and stop ignore them. Loaded music is
 * owned by streams_ under its id until release or shutdown.
 */
#include "engine/audio/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace engine {

// Owns one Mix_Music; freeing it also halts it if it is playing.
class SdlMixerAudio::Music {
 public:
  explicit Music(Mix_Music* music) : music_(music) {}
  Music(const Music&) = delete;
  Music& operator=(const Music&) = delete;
  ~Music() { Mix_FreeMusic(music_); }

  [[nodiscard]] Mix_Music* get() const { return music_; }

 private:
  Mix_Music* music_;
};

std::unique_ptr<SdlMixerAudio> SdlMixerAudio::open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return nullptr;
  }
  if (Mix_OpenAudio(22050, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    // Undoes the subsystem start above, since no object exists yet whose destructor would.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // Loading an Ogg stream fails later if the decoder is missing; that is
  // the error worth reporting, not this one.
  Mix_Init(MIX_INIT_OGG);
  return std::unique_ptr<SdlMixerAudio>(new SdlMixerAudio());
}

SdlMixerAudio::~SdlMixerAudio() {
  Mix_HaltMusic();
  // Members are destroyed after this body, which would free the music after the mixer had closed,
  // so it is freed here while SDL_mixer is still open.
  streams_.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::optional<int> SdlMixerAudio::loadStream(const std::filesystem::path& file) {
  Mix_Music* music = Mix_LoadMUS(file.c_str());
  if (music == nullptr) {
    return std::nullopt;
  }
  const int stream = nextStream_++;
  streams_.emplace(stream, std::make_unique<Music>(music));
  return stream;
}

bool SdlMixerAudio::play(int stream, int channel, int loops) {
  const auto found = streams_.find(stream);
  if (channel != kMusicChannel || found == streams_.end()) {
    return false;
  }
  // SDL_mixer returns 0 on success; loops goes through unchanged, and -1 repeats until halted.
  return Mix_PlayMusic(found->second->get(), loops) == 0;
}

void SdlMixerAudio::pause(int channel) {
  if (channel == kMusicChannel) {
    Mix_PauseMusic();
  }
}

void SdlMixerAudio::resume(int channel) {
  if (channel == kMusicChannel) {
    Mix_ResumeMusic();
  }
}

void SdlMixerAudio::stop(int channel) {
  if (channel == kMusicChannel) {
    Mix_HaltMusic();
  }
}

void SdlMixerAudio::release(int stream) { streams_.erase(stream); }

}  // namespace engine
