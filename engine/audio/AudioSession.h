#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/ChannelState.h"
#include "engine/audio/Voice.h"

namespace engine {

// The state behind Audio: the backend, the loaded streams, what each
// channel is doing, and a record of every voice started (the channels'
// plays and the samples). Streams hold it weakly, so a stream that outlives
// its Audio releases nothing. A missing backend loads nothing.
class AudioSession {
 public:
  explicit AudioSession(std::unique_ptr<AudioBackend> backend);
  AudioSession(const AudioSession&) = delete;
  AudioSession& operator=(const AudioSession&) = delete;
  // Stops every channel and releases every stream still loaded, so the
  // backend never goes before its streams.
  ~AudioSession();

  // Where the start times of voices are read; 0 until it is set.
  void setClock(std::function<double()> nowMs) { clock_ = std::move(nowMs); }

  std::optional<int> loadStream(const std::filesystem::path& file);
  bool play(int stream, int channel, int loops);
  void pause(int channel);
  void resume(int channel);
  void stop(int channel);
  void release(int stream);

  std::optional<VoiceId> playSample(const std::filesystem::path& file, double gainDb, double pan);
  void stopVoice(VoiceId voice);
  [[nodiscard]] bool sounding(VoiceId voice) const;
  [[nodiscard]] std::vector<VoiceRecord> voices() const;

  // Pauses every playing channel and sample and holds them until
  // resumeHeld; meanwhile what is played or resumed is held paused too, and
  // a pause lets go.
  void holdAll();
  // Resumes the held channels that still have the stream they were held
  // with, and the held samples that were not stopped since.
  void resumeHeld();

  [[nodiscard]] ChannelState state(int channel) const;
  [[nodiscard]] std::optional<std::string> fileOn(int channel) const;

  void setTempo(int channel, double ratio);
  [[nodiscard]] double tempo(int channel) const;
  [[nodiscard]] std::optional<double> streamSeconds(int channel) const;
  [[nodiscard]] std::optional<double> streamLength(int stream) const;
  bool startMetronome(const MetronomeBeats& beats);
  void stopMetronome();
  [[nodiscard]] bool metronomeOn() const { return metronomeOn_; }

  [[nodiscard]] AudioBackend* backend() const { return backend_.get(); }

 private:
  struct Channel {
    int stream;
    ChannelState state;
    std::size_t voice;  // its entry in voices_
  };
  struct Started {
    VoiceRecord record;
    std::optional<int> channel;  // a channel's play, or else a sample
    int backendVoice = 0;        // a sample's voice in the backend
  };

  void hold(int channel);
  // Notes the channels and samples that have run out since the last call.
  void noteEnded();
  [[nodiscard]] bool hasEnded(const Started& started) const;
  void setState(int channel, ChannelState state);
  [[nodiscard]] std::optional<std::size_t> indexOf(VoiceId voice) const;

  std::unique_ptr<AudioBackend> backend_;
  std::function<double()> clock_;
  std::map<int, std::filesystem::path> streams_;
  std::map<int, Channel> channels_;  // only channels that are not stopped
  std::map<int, int> held_;          // channel to the stream it was held with
  std::vector<Started> voices_;      // in start order; a VoiceId is its index + 1
  std::set<std::size_t> heldSamples_;
  std::map<int, double> tempos_;  // channels not at 1
  bool holding_ = false;
  bool metronomeOn_ = false;
};

}  // namespace engine
