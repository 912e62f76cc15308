#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// The metronome's part of the mix: starts a click (an accent on the first
// beat of a bar) on the exact frame of each beat and lets it ring out. Its
// beats come either from a followed stream's own time, frame by frame, or
// from its own count of frames, beat 1 on the first frame it counts. Its
// sounds are in the mixer's format with their gain applied.
class Metronome {
 public:
  struct Beats {
    int perBar = 4;
    double seconds = 60.0 / 90;
    double firstSeconds = 0;
  };

  Metronome(std::vector<float> click, std::vector<float> accent, Beats beats);

  // Adds the clicks of the next `frames` frames to `out`. `times` holds the
  // followed stream's time of each of them (NaN where it gave none, as
  // while it is paused), or is null when nothing is followed.
  void mix(float* out, std::size_t frames, const double* times);
  // A followed stream has joined with its first frames already mixed into
  // `out`: starts the beats among them, as mix would have.
  void follow(float* out, std::size_t frames, const double* times);

  // Fades out and then stands still, or fades back in and goes on.
  void hold(bool held) { held_ = held; }

 private:
  struct Ringing {
    const std::vector<float>* sound;
    std::size_t at;  // frames played
  };

  void startBeats(float* out, std::size_t frames, const double* times);
  void start(long long beat, float* out, std::size_t from, std::size_t frames);

  std::vector<float> click_;
  std::vector<float> accent_;
  Beats beats_;
  std::vector<Ringing> ringing_;
  std::vector<float> scratch_;
  double lastTime_;           // the followed stream's time at the last frame it gave
  bool counting_ = false;     // on its own clock
  std::int64_t counted_ = 0;  // frames counted on its own clock
  long long nextBeat_ = 0;    // on its own clock
  bool held_ = false;
  float gain_ = 1.0f;
};

}  // namespace engine
