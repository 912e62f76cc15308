#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/MicrophoneInput.h"

namespace engine {

class FileMicrophone;

// Mono frames at the mixer's rate, and the engine time (ms) of the first.
using MicrophoneBlock = std::function<void(std::span<const float> mono, double startMs)>;

// What the app hears through: hands the input's frames to the listener in
// blocks on the engine's thread as the clock moves, and meters their
// level. The input is a file fed by the clock until a device is given.
class Microphone {
 public:
  Microphone();
  ~Microphone();
  Microphone(const Microphone&) = delete;
  Microphone& operator=(const Microphone&) = delete;

  // Hears `input` from now on (a capture device); listening stops.
  void useInput(std::unique_ptr<MicrophoneInput> input);
  // The file becomes what is heard, from the clock's frame now (or from
  // the next start); the reason when it is refused.
  std::optional<std::string> listenTo(const std::filesystem::path& file);
  // Silence in place of the file.
  void stopFile();

  bool start(MicrophoneBlock onBlock);
  void stop();
  [[nodiscard]] bool listening() const { return static_cast<bool>(onBlock_); }
  // RMS of the last 50 ms heard, in dBFS; -120 for silence or when not listening.
  [[nodiscard]] double levelDb() const;

  // The clock has moved: hands over what was captured up to `now`.
  void advanceTo(Micros now);

 private:
  void meter(std::span<const float> block);
  void hearUpTo(Micros now);

  std::unique_ptr<MicrophoneInput> input_;
  FileMicrophone* file_ = nullptr;  // input_, while it is the file
  MicrophoneBlock onBlock_;
  Micros now_ = 0;
  std::vector<float> frames_;
  std::vector<float> recent_;  // a ring of the last 50 ms
  std::size_t recentNext_ = 0;
  std::size_t recentCount_ = 0;
};

}  // namespace engine
