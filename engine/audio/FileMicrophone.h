#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/MicrophoneInput.h"

namespace engine {

class MicrophoneWav;

// A microphone that hears a file, in step with the engine's clock: the
// frames up to engine time t are the first floor(t * rate) frames of the
// clock, like the mix rendered by the clock. The file begins on the frame
// where it is both given and captured, and silence follows its end; with
// no file it hears silence. The file is read as the clock reaches it, and
// while capture is stopped its time goes by unread.
class FileMicrophone : public MicrophoneInput {
 public:
  FileMicrophone();
  ~FileMicrophone() override;

  // From the frame at `now` if capturing, else from the next start.
  void play(std::unique_ptr<MicrophoneWav> file, Micros now);
  // Silence from here on.
  void clear();

  bool start(Micros now) override;
  void stop() override;
  std::optional<double> take(Micros now, std::vector<float>& out) override;

 private:
  std::unique_ptr<MicrophoneWav> file_;
  std::optional<std::int64_t> fileStart_;  // the clock's frame of the file's first
  std::int64_t fileNext_ = 0;              // the file's frame read next
  std::int64_t next_ = 0;                  // the clock's frame taken next
  bool capturing_ = false;
};

}  // namespace engine
