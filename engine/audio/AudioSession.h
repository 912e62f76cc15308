#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/ChannelState.h"

namespace engine {

// The state behind Audio: the backend, the loaded streams and what each
// channel is doing. Streams hold it weakly, so a stream that outlives its
// Audio releases nothing. A missing backend loads nothing.
class AudioSession {
 public:
  explicit AudioSession(std::unique_ptr<AudioBackend> backend);
  AudioSession(const AudioSession&) = delete;
  AudioSession& operator=(const AudioSession&) = delete;
  // Stops every channel and releases every stream still loaded, so the
  // backend never goes before its streams.
  ~AudioSession();

  std::optional<int> loadStream(const std::filesystem::path& file);
  bool play(int stream, int channel, int loops);
  void pause(int channel);
  void resume(int channel);
  void stop(int channel);
  void release(int stream);

  // Pauses every playing channel and holds it until resumeHeld; meanwhile
  // what is played or resumed is held paused too, and a pause lets go.
  void holdAll();
  // Resumes the held channels that still have the stream they were held with.
  void resumeHeld();

  [[nodiscard]] ChannelState state(int channel) const;
  [[nodiscard]] std::optional<std::string> fileOn(int channel) const;

 private:
  struct Channel {
    int stream;
    ChannelState state;
  };

  void hold(int channel);

  std::unique_ptr<AudioBackend> backend_;
  std::map<int, std::filesystem::path> streams_;
  std::map<int, Channel> channels_;  // only channels that are not stopped
  std::map<int, int> held_;          // channel to the stream it was held with
  bool holding_ = false;
};

}  // namespace engine
