#pragma once

#include <filesystem>
#include <memory>

namespace engine {

class AudioSession;

// A loaded stream. Destroying it, or Audio::release, stops any channel
// playing it and frees it. A default-constructed or moved-from handle holds
// nothing.
class AudioStream {
 public:
  AudioStream() = default;
  AudioStream(AudioStream&& other) noexcept;
  AudioStream& operator=(AudioStream&& other) noexcept;
  AudioStream(const AudioStream&) = delete;
  AudioStream& operator=(const AudioStream&) = delete;
  ~AudioStream();

  [[nodiscard]] bool loaded() const { return !session_.expired(); }
  [[nodiscard]] const std::filesystem::path& file() const { return file_; }

 private:
  friend class Audio;

  AudioStream(std::weak_ptr<AudioSession> session, int id, std::filesystem::path file);
  void reset();

  std::weak_ptr<AudioSession> session_;
  int id_ = 0;
  std::filesystem::path file_;
};

}  // namespace engine
