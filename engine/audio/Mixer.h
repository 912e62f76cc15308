#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/FrameSource.h"
#include "engine/audio/Limiter.h"
#include "engine/audio/Metronome.h"

namespace engine {

// Hears every block the mixer renders, as the device gets it.
class MixListener {
 public:
  MixListener() = default;
  MixListener(const MixListener&) = delete;
  MixListener& operator=(const MixListener&) = delete;
  virtual ~MixListener() = default;
  virtual void heard(const float* frames, std::size_t count) = 0;
};

// The places a listener can hear the mix from: each holds one listener.
enum class MixTap {
  Recording,  // a file of the mix
  Playback,   // the app's own sound, for what listens through the microphone
};

// What a stream's voice tells of its own time.
struct VoiceTiming {
  // Set, as each block goes out, to the stream's time of the frame next out
  // (it stays put while the voice is paused), and to NaN when it ends.
  std::shared_ptr<std::atomic<double>> heard;
  bool beats = false;  // the metronome follows this voice
};

// Sums any number of voices into the mixer's format (MixFormat.h), then
// lowers the sum by the headroom and limits it. Each voice is a source in
// that format with a gain and a pan; it leaves the mix when its source ends
// or after the fade of a stop. The limiter looks kLookahead frames ahead, so
// the voices are mixed that far ahead of what goes out; a voice added joins
// at the next frame out all the same (its first frames are mixed into the
// look-ahead at once), while a pause or a stop takes effect that much later.
// Every call takes the mixer's lock, so a device may render on a thread of
// its own; what a call is given is built beforehand, outside the lock.
//
// A voice whose source tells its frames' own times (a stream) can publish
// the time of the frame about to go out, and the metronome can follow it.
class Mixer {
 public:
  static constexpr double kHeadroom = 0.5;  // -6 dB
  static constexpr std::size_t kLookahead = Limiter::kLookahead;
  // Pause, resume and stop ramp the voice over this long, so nothing clicks.
  static constexpr double kFadeMs = 5.0;

  Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;
  ~Mixer();

  // `pan` runs from -1 (left only) through 0 (both sides at the voice's
  // gain) to 1 (right only). Returns the voice's id, never 0.
  int add(std::unique_ptr<FrameSource> source, double gainDb, double pan, VoiceTiming timing = {});
  void pause(int voice);
  void resume(int voice);
  void stop(int voice);
  // True once the voice has left the mix (or for an id never handed out).
  [[nodiscard]] bool finished(int voice) const;

  void render(float* out, std::size_t frames);
  // RMS of what went out over about the last 100 ms, in dBFS (-120 for
  // silence); safe from any thread.
  [[nodiscard]] double outputLevelDb() const;

  // The metronome, following `voice` (0: none) while it is in the mix;
  // each returns the metronome it replaces, to be destroyed outside the lock.
  std::unique_ptr<Metronome> setMetronome(std::unique_ptr<Metronome> metronome, int voice);
  void holdMetronome(bool held);

  // The tap's listener hears each block after the limiter, on the thread
  // that renders. Returns the listener it replaces, to be destroyed
  // outside the lock.
  std::unique_ptr<MixListener> setListener(MixTap tap, std::unique_ptr<MixListener> listener);

 private:
  struct Voice;

  void meter(const float* out, std::size_t frames);
  // Adds `frames` frames of the voice into `out`, the look-ahead's frames
  // from `slot` on, scaled and faded.
  void mixVoice(Voice& voice, std::size_t slot, std::size_t frames);
  // The voice leaves the mix; its stream's time is no more.
  static void end(Voice& voice);
  // The look-ahead has moved on by `frames`.
  static void passTimes(Voice& voice, std::size_t frames);
  Voice* find(int voice);

  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<Voice>> voices_;  // in start order
  std::vector<float> scratch_;
  // The sum for the next kLookahead frames to go out, and room to mix a
  // block beyond them.
  std::vector<float> ahead_;
  Limiter limiter_;
  std::array<std::unique_ptr<MixListener>, 2> listeners_;  // by MixTap
  std::unique_ptr<Metronome> metronome_;
  double meanSquare_ = 0;
  std::atomic<double> outputLevelDb_{-120};
  int followed_ = 0;
  int nextVoice_ = 1;
};

}  // namespace engine
