#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// The silent backend for headless runs and tests: plays nothing and writes
// every call down as a line such as "load backing_C_major.ogg",
// "play 1 channel 1 loops -1", "pause 1", "sample click.wav gain -6 pan 0.5"
// "stop voice 1", "tempo 1 0.75", "metronome click.wav accent.wav follow 1"
// or "metronome off". Loading fails, as it would for real, when the file is
// not there to read (and so does a metronome's start); samples sound until
// they are stopped.
class RecordingAudio : public AudioBackend {
 public:
  std::optional<int> loadStream(const std::filesystem::path& file) override;
  bool play(int stream, int channel, int loops) override;
  void pause(int channel) override;
  void resume(int channel) override;
  void stop(int channel) override;
  void release(int stream) override;
  std::optional<int> playSample(const std::filesystem::path& file, double gainDb, double pan) override;
  void pauseVoice(int voice) override;
  void resumeVoice(int voice) override;
  void stopVoice(int voice) override;
  void setTempo(int channel, double ratio) override;
  bool startMetronome(const MetronomeBeats& beats) override;
  void stopMetronome() override;
  void holdMetronome(bool held) override;

  [[nodiscard]] const std::vector<std::string>& calls() const { return calls_; }

 private:
  std::vector<std::string> calls_;
  std::set<int> streams_;
  int nextStream_ = 1;
  int nextVoice_ = 1;
};

}  // namespace engine
