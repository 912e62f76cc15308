#pragma once
// What the microphone hears of the app's own sound (a backing track, a
// metronome, notes), found from the two streams the engine hands over: the
// microphone's blocks and the mix's (Audio::startHearingPlayback), each
// with the engine time of its first frame. It finds the delay from the mix
// to the microphone and whether there is an echo at all (EchoSearch), its
// level in bands (EchoBands) and the room's tail, and tells a detector the
// magnitudes the echo adds to a window of the microphone, so that it can
// take them away from what it hears.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/listen/EchoBands.h"
#include "engine/listen/EchoSearch.h"
#include "engine/listen/FrameHistory.h"

namespace engine::listen {

class Spectrum;

struct EchoEstimate {
  bool heard = false;    // the microphone hears the app's sound
  double delayMs = 0;    // from the time a frame is played to the time the microphone hears it
  double gainDb = -120;  // the echo against what is played, over all bands
  // How long the room's echo takes to fall 60 dB, from the response's slope
  // after its peak. Under a loud player, and with a tonal reference whose
  // own ringing is not quite divided out, it reads long (up to 2 s): a
  // bound for holding the echo rather than a measure of the room.
  double tailMs = 0;
  double clearDb = 0;           // how far the echo stands over the noise it was found in
  std::vector<EchoBand> bands;  // those the app has played in
};

class PlaybackEcho {
 public:
  explicit PlaybackEcho(double sampleRate = 44100);
  ~PlaybackEcho();
  PlaybackEcho(const PlaybackEcho&) = delete;
  PlaybackEcho& operator=(const PlaybackEcho&) = delete;

  void hearMicrophone(std::span<const float> mono, double startMs);
  void hearPlayback(std::span<const float> mono, double startMs);

  [[nodiscard]] const EchoEstimate& estimate() const { return estimate_; }

  // The magnitudes the echo adds to the microphone's Hann window of N
  // samples ending at `windowEndMs` (on the microphone's clock), N being
  // 2 * (out.size() - 1), in the scale of Spectrum::of: the spectrum of
  // what was played over the window that ends the delay earlier, times the
  // echo's gain in each band and a margin, and held over the room's tail
  // (the larger of it and the last windows', decayed). Zeros while no echo
  // is heard. Cheap to call once a hop: one transform, kept for a repeat.
  void echoMagnitudes(double windowEndMs, std::span<float> out);

  // Until the echo is found (a second or two after playback starts), and
  // for a while after if it is not: the most, at each bin, of the spectra
  // of what was played over windows ending up to the longest delay
  // searched before `windowEndMs`, at the scale played (the echo's level
  // is not known yet). Zeros once the echo is found, when nothing was
  // played, and once the app has played long enough for an echo to be
  // found and none was: headphones.
  void playedMagnitudes(double windowEndMs, std::span<float> out);

 private:
  struct Window;

  [[nodiscard]] std::int64_t frameOf(double ms) const;
  void search();
  void measureBands();
  void updateEstimate();
  Window& windowOf(int size);

  double rate_;
  FrameHistory microphone_;
  FrameHistory playback_;
  EchoSearch search_;
  EchoBands bands_;
  std::optional<std::int64_t> firstPlayed_;  // the first frame of playback heard
  std::optional<std::int64_t> nextStretch_;  // the microphone's first frame of the next stretch
  std::optional<std::int64_t> bandsDelay_;   // the delay the bands are measured at
  std::int64_t nextBandEnd_ = 0;
  std::vector<float> micFrames_;
  std::vector<float> playedFrames_;
  EchoEstimate estimate_;
  std::map<int, std::unique_ptr<Window>> windows_;
};

}  // namespace engine::listen
