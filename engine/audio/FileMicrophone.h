#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/audio/MicrophoneInput.h"

namespace engine {

// A 16-bit WAV file, mono or stereo (mixed to mono as the mean of its
// sides), at 22050, 44100 or 48000 Hz, brought to the mixer's rate; or why
// it is refused.
std::variant<std::vector<float>, std::string> readMicrophoneWav(const std::filesystem::path& file);

// A microphone that hears a file, in step with the engine's clock: the
// frames up to engine time t are the first floor(t * rate) frames of the
// clock, like the mix rendered by the clock. The file begins on the frame
// where it is both given and captured, and silence follows its end; with
// no file it hears silence.
class FileMicrophone : public MicrophoneInput {
 public:
  // From the frame at `now` if capturing, else from the next start.
  void play(std::vector<float> frames, Micros now);
  // Silence from here on.
  void clear();

  bool start(Micros now) override;
  void stop() override;
  std::optional<double> take(Micros now, std::vector<float>& out) override;

 private:
  std::vector<float> file_;
  std::optional<std::int64_t> fileStart_;  // the clock's frame of the file's first
  std::int64_t next_ = 0;                  // the clock's frame taken next
  bool capturing_ = false;
};

}  // namespace engine
