#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class Mixer;
class SdlAudioDevice;
struct Sound;

// Plays through our own mixer: each channel's stream and every sample is a
// voice of it. Ogg streams are decoded as they play; WAV streams and all
// samples are decoded whole once (samples are kept by path for the next
// play). Either an SDL audio device pulls the mix, or the engine's clock
// does: then advanceTo renders exactly the frames up to the time it is
// given, floor(now * rate), so what is heard is the same on every run.
class MixerAudio : public AudioBackend {
 public:
  // Rendered by the clock: headless runs, tests, and a desktop without sound.
  MixerAudio();
  // Rendered by the default SDL audio device; nullptr when none opens.
  static std::unique_ptr<MixerAudio> openDevice();
  ~MixerAudio() override;

  std::optional<int> loadStream(const std::filesystem::path& file) override;
  bool play(int stream, int channel, int loops) override;
  void pause(int channel) override;
  void resume(int channel) override;
  void stop(int channel) override;
  void release(int stream) override;
  [[nodiscard]] bool channelEnded(int channel) const override;

  std::optional<int> playSample(const std::filesystem::path& file, double gainDb, double pan) override;
  void pauseVoice(int voice) override;
  void resumeVoice(int voice) override;
  void stopVoice(int voice) override;
  [[nodiscard]] bool voiceEnded(int voice) const override;

  void setTempo(int channel, double ratio) override;
  [[nodiscard]] std::optional<double> streamSeconds(int channel) const override;
  [[nodiscard]] std::optional<double> streamLength(int stream) const override;
  [[nodiscard]] double outputLevelDb() const override;
  bool startMetronome(const MetronomeBeats& beats) override;
  void stopMetronome() override;
  void holdMetronome(bool held) override;

  void advanceTo(Micros now) override;
  bool startRecording(const std::filesystem::path& file) override;
  void stopRecording() override;
  bool startHearingPlayback(PlaybackBlock onBlock) override;
  void stopHearingPlayback() override;

  // Frames rendered by the clock so far.
  [[nodiscard]] std::int64_t framesRendered() const { return rendered_; }

 private:
  struct Stream {
    std::filesystem::path file;
    std::shared_ptr<const Sound> decoded;  // a WAV stream; Ogg streams decode as they play
    double seconds;                        // one pass of the file
  };
  using Shared = std::shared_ptr<std::atomic<double>>;

  // The channel's tempo, shared with its stream's tempo stage.
  Shared tempoOf(int channel);
  // A one-shot sound in the mixer's format at `gain`; empty when unreadable.
  std::vector<float> mixReady(const std::filesystem::path& file, double gain);

  // Hands the blocks rendered so far to the playback's listener.
  void hearPlayback(Micros now);

  std::unique_ptr<Mixer> mixer_;
  std::unique_ptr<SdlAudioDevice> device_;  // closed before the mixer goes
  std::map<int, Stream> streams_;
  std::map<int, int> channels_;  // channel to its voice in the mixer
  std::map<int, Shared> tempos_;
  std::map<int, Shared> heard_;  // channel to its stream's time heard now
  std::optional<int> followed_;  // the channel the metronome follows
  std::map<std::filesystem::path, std::shared_ptr<const Sound>> samples_;
  int nextStream_ = 1;
  std::int64_t rendered_ = 0;
  std::vector<float> scratch_;
  std::shared_ptr<PlaybackHearing> hearing_;
};

}  // namespace engine
