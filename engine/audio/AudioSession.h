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

  [[nodiscard]] ChannelState state(int channel) const;
  [[nodiscard]] std::optional<std::string> fileOn(int channel) const;

 private:
  struct Channel {
    int stream;
    ChannelState state;
  };

  std::unique_ptr<AudioBackend> backend_;
  std::map<int, std::filesystem::path> streams_;
  std::map<int, Channel> channels_;  // only channels that are not stopped
};

}  // namespace engine
