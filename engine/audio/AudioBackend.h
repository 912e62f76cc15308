#pragma once

#include <filesystem>
#include <optional>

namespace engine {

// What plays sound: one streamed file per channel. Streams are named by the
// ids loadStream hands out; loops == -1 repeats without end.
class AudioBackend {
 public:
  AudioBackend() = default;
  AudioBackend(const AudioBackend&) = delete;
  AudioBackend& operator=(const AudioBackend&) = delete;
  virtual ~AudioBackend() = default;

  virtual std::optional<int> loadStream(const std::filesystem::path& file) = 0;
  virtual bool play(int stream, int channel, int loops) = 0;
  virtual void pause(int channel) = 0;
  virtual void resume(int channel) = 0;
  virtual void stop(int channel) = 0;
  virtual void release(int stream) = 0;
};

}  // namespace engine
