#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace engine {

// Names one sound started through Audio: a one-shot sample or one play of a
// channel's stream. Ids are never reused within a run.
class VoiceId {
 public:
  constexpr explicit VoiceId(std::uint32_t value) : value_(value) {}
  [[nodiscard]] constexpr std::uint32_t value() const { return value_; }
  constexpr auto operator<=>(const VoiceId&) const = default;

 private:
  std::uint32_t value_;
};

// Ended: it ran out of data by itself; Stopped: the app stopped it (or
// replaced, or released, the stream it played).
enum class VoiceState { Playing, Paused, Stopped, Ended };

struct VoiceRecord {
  std::string file;  // the file's name, as Audio::fileOn gives it
  double startMs;    // engine time when it started
  VoiceState state;
};

}  // namespace engine
