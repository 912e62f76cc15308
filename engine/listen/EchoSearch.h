#pragma once
// Finds the path from what the app plays (the reference) to what the
// microphone hears, over stretches of both a little under a second long:
// the impulse response from one to the other, estimated as the averaged
// cross-spectrum over the reference's own power spectrum (so that the
// reference's own rhythm and pitch do not smear it, and a player's sound,
// which does not follow the reference, averages away). Its peak between
// 0 and kSearchMs is the delay, heard only when it stands well clear of
// the response at negative lags (before the reference played), which only
// noise and the player can give; what lingers after the peak is the room.
#include <complex>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/listen/RealFft.h"

namespace engine::listen {

struct EchoPath {
  double delayFrames;
  double clearDb;  // the peak's power over the mean at negative lags
  double tailMs;   // the time the response's energy takes to fall 60 dB
};

class EchoSearch {
 public:
  static constexpr double kSearchMs = 400;
  static constexpr int kSize = 65536;

  explicit EchoSearch(double sampleRate);

  // The reference reaches this far before the microphone's stretch (the
  // delays searched, and room for a tail after the longest), and this far
  // after it (the negative lags).
  [[nodiscard]] int framesBefore() const { return before_; }
  [[nodiscard]] int framesAfter() const { return after_; }
  // The microphone's frames one stretch holds.
  [[nodiscard]] int stretchFrames() const { return stretch_; }

  // One stretch: the microphone's stretchFrames() frames, and the reference
  // from framesBefore() frames before them to framesAfter() after them.
  void add(std::span<const float> microphone, std::span<const float> reference);

  // The latest finding; nothing while no echo stands out.
  [[nodiscard]] const std::optional<EchoPath>& path() const { return path_; }

 private:
  void find();
  [[nodiscard]] double tailMsAfter(int peak, double floor) const;

  double rate_;
  int before_;
  int after_;
  int stretch_;
  RealFft microphone_;
  RealFft reference_;
  std::vector<std::complex<double>> cross_;  // reference against microphone, averaged
  std::vector<double> power_;                // the reference's, averaged
  std::vector<float> response_;              // by lag, from -after_ to before_
  double micEnergy_ = 0;
  double refEnergy_ = 0;
  int stretches_ = 0;
  std::optional<EchoPath> path_;
};

}  // namespace engine::listen
