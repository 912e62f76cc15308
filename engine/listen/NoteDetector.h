#pragma once
// Notes played on a fretted string instrument, found in a stream of mono
// audio as a player plays them: over strings left ringing, in a room, with
// the app's own sound in the microphone. Each note is a start (an onset,
// or a change of pitch under a held string: a hammer-on, a pull-off) and
// the harmonic series of the new sound that arrives after it, with what
// already rang, the room's noise and the app's own sound taken away. The
// notes the player is expected to play are decided quickly; any other
// pitch only once it is clearly that pitch.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/listen/HeardNote.h"

namespace engine::listen {

struct NoteRange {
  int lowestMidi = 28;   // e1, a bass's lowest string
  int highestMidi = 93;  // a6
};

class NoteDetector {
 public:
  static constexpr int kSampleRate = 44100;
  // The pitch is read from a window of 2048 samples, or of 4096 when the
  // range reaches below d2, whose harmonics the shorter one cannot part;
  // a hop is 256 samples.
  static constexpr int kShortWindow = 2048;
  static constexpr int kLongWindow = 4096;
  static constexpr int kLowestForShortWindow = 38;
  static constexpr int kHop = 256;
  using Listener = std::function<void(const HeardNote&)>;
  // The magnitudes the app's own sound adds to the microphone's pitch
  // window ending at `windowEndMs` (window() / 2 + 1 bins, zeros when it
  // adds none).
  using EchoEstimate = std::function<void(double windowEndMs, std::span<float> magnitudes)>;

  explicit NoteDetector(NoteRange range = {});
  ~NoteDetector();
  NoteDetector(const NoteDetector&) = delete;
  NoteDetector& operator=(const NoteDetector&) = delete;

  // False when FFTW could not plan its transforms; such a detector hears
  // nothing.
  [[nodiscard]] bool ready() const;
  // The size of the window the pitch is read from.
  [[nodiscard]] int window() const;

  // Blocks of any size; `startMs` is the time of the block's first sample.
  void feed(std::span<const float> mono, double startMs);

  // Each note as it is decided; without a listener notes wait for take().
  void setListener(Listener listener);
  std::vector<HeardNote> take();

  // The notes the player may play next, the one most expected first (the
  // note a run waits on), and the note just heard, which a second pluck
  // sounds again; every other pitch must be clearly heard. None, the
  // default: every note is expected alike.
  void expect(std::vector<int> next, std::optional<int> justHeard = std::nullopt);
  void setEchoEstimate(EchoEstimate estimate);
  // What the app played over the window, at the scale played, while the
  // echo is not yet known (PlaybackEcho::playedMagnitudes): while it
  // sounds, a note none expects may be its own and is not reported.
  void setPlayedSound(EchoEstimate played);

  // The pitch sounding now, fractional (69.25 is a4 25 cents sharp); none
  // when no pitch stands clear of the noise.
  [[nodiscard]] std::optional<double> pitchNow() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine::listen
