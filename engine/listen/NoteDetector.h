#pragma once
// Plucked-string notes found in a stream of mono audio: aubio's onset
// detector finds each pluck, aubio's YIN pitch reads the frames that follow
// it. A short window decides notes of 100 Hz and up; lower notes are read by
// a long window that holds just over two periods of the lowest bass string.
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/listen/HeardNote.h"

namespace listen {

struct NoteDetectorSettings {
  // Of aubio's onset methods, energy missed no pluck and added none on
  // rendered guitar and bass, dry and in noise; hfc and complex lose bass
  // plucks in noise, specflux doubles sustained ones.
  const char* onsetMethod = "energy";
  double onsetThreshold = 0.5;
  double minGapMs = 100;  // plucks closer than this count once
  // A frame counts when YIN's confidence reaches this.
  double minConfidence = 0.8;
  double lowestHz = 40;
  double highestHz = 1200;
  // Nothing quieter than this is a note, nor anything that rises less than
  // `overFloorDb` above the running noise floor.
  double gateDb = -50;
  double overFloorDb = 10;
  // A note is kept only when it is at least as loud as the playback level
  // less this margin: quieter ones are the speakers heard by the microphone.
  double playbackMarginDb = 6;
};

class NoteDetector {
 public:
  static constexpr int kSampleRate = 44100;
  using Listener = std::function<void(const HeardNote&)>;

  explicit NoteDetector(NoteDetectorSettings settings = {});
  ~NoteDetector();
  NoteDetector(const NoteDetector&) = delete;
  NoteDetector& operator=(const NoteDetector&) = delete;

  // False when aubio could not make its detectors; such a detector hears
  // nothing.
  bool ready() const;

  // Blocks of any size; `startMs` is the time of the block's first sample.
  void feed(std::span<const float> mono, double startMs);

  // Each note as it is decided; without a listener notes wait for take().
  void setListener(Listener listener);
  std::vector<HeardNote> take();

  // The level the app plays at now (backing track, metronome), dBFS; none
  // is -inf, the default.
  void setPlaybackLevelDb(double db);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace listen
