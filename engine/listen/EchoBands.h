#pragma once
// The echo's level in bands of frequency: windows of the microphone against
// the reference's windows the echo's delay earlier, as the H1 estimate
// |S_rm| / S_rr per bin (the cross-spectrum over the reference's power,
// averaged over a few seconds), so that the player's sound, which does not
// follow the reference, averages out of it rather than raising it. Within
// a band each bin counts by how sure its estimate is (the reference's power
// over what the microphone hears there that does not follow it), the band
// takes their weighted median, and a band measured poorly leans towards the
// gain over all bands.
#include <complex>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/listen/RealFft.h"

namespace engine::listen {

struct EchoBand {
  double lowHz;
  double highHz;
  double gainDb;  // the echo against the reference in this band
};

class EchoBands {
 public:
  static constexpr int kWindow = 4096;
  static constexpr int kHop = 2048;

  explicit EchoBands(double sampleRate);

  // Forgets every window (the delay has changed).
  void reset();
  // A window of each, kWindow frames.
  void add(std::span<const float> microphone, std::span<const float> reference);
  // True once enough windows with the reference playing have been heard.
  [[nodiscard]] bool ready() const;
  // The echo's gain (a factor) at `hz`; a band the reference has not played
  // in takes the gain over all bands.
  [[nodiscard]] double gainAt(double hz) const;
  [[nodiscard]] double overallGain() const { return overall_; }
  [[nodiscard]] std::vector<EchoBand> bands() const;
  // Changes whenever the gains do.
  [[nodiscard]] std::uint64_t version() const { return version_; }

 private:
  struct BinGain {
    std::size_t band;
    double gain;
    double weight;
  };
  void updateGains();

  double rate_;
  RealFft microphone_;
  RealFft reference_;
  std::vector<float> window_;
  std::vector<std::complex<double>> cross_;
  std::vector<double> power_;
  std::vector<double> heard_;        // the microphone's power, averaged
  std::vector<std::size_t> bandOf_;  // by bin
  std::vector<BinGain> binGains_;
  std::vector<double> gains_;  // by band
  std::vector<bool> played_;   // by band: the reference had power there
  double overall_ = 0;
  double heardWindows_ = 0;  // windows with the reference playing, decayed
  double windows_ = 0;       // every window, decayed
  int sinceGains_ = 0;       // windows added since the gains were worked out
  std::uint64_t version_ = 0;
};

}  // namespace engine::listen
