#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "engine/audio/FrameSource.h"

namespace soundtouch {
class SoundTouch;
}

namespace engine {

// SoundTouch's windows: fixed rather than its tempo-dependent choice, so a
// change of tempo never resizes them in the middle of the music.
inline constexpr int kSequenceMs = 40;
inline constexpr int kSeekWindowMs = 15;
inline constexpr int kOverlapMs = 8;
// Measured on the output: at tempo t the music heard lies (1 - t) times one
// output sequence (the sequence less its overlap) further along than the
// frames counted at the tempo alone. The stream's time counts it in.
inline constexpr double kTempoLeadSeconds = (kSequenceMs - kOverlapMs) / 1000.0;

// Plays a stream in the mixer's format faster or slower without changing
// its pitch, with SoundTouch, and tells the stream's own time of every frame
// it gives. At a tempo of exactly 1 it passes the frames through untouched
// until the tempo first changes; from then on SoundTouch stays in the chain
// (its first frame out is the next frame in, so switching in is seamless,
// while switching out again would jump by what it holds).
//
// The tempo is read at every read, so a change made on another thread is
// heard after what SoundTouch has already made (less than one of its
// sequences). Each batch SoundTouch makes is noted with the tempo it was
// made at, and the stream's time runs on by that tempo for each of its
// frames, so the time follows the music through every change without drift.
class TempoStage : public FrameSource {
 public:
  // `source` in the mixer's format; `loopSeconds` the file's length, where
  // the stream's time wraps; `tempo` the channel's ratio, 0.5 to 1.5.
  TempoStage(std::unique_ptr<FrameSource> source, double loopSeconds, std::shared_ptr<const std::atomic<double>> tempo);
  ~TempoStage() override;

  [[nodiscard]] int rate() const override;
  [[nodiscard]] int channels() const override;
  std::size_t read(float* out, std::size_t frames) override;
  [[nodiscard]] const double* times() const override { return times_.data(); }

 private:
  struct Batch {
    std::size_t frames;
    double tempo;
  };

  void engage(double tempo);
  void aimLead(double tempo);
  // Puts the next block of the source into SoundTouch (or flushes it at the
  // source's end) and notes what it made.
  void feed();
  [[nodiscard]] double secondsAt(double frame) const;

  std::unique_ptr<FrameSource> source_;
  std::unique_ptr<soundtouch::SoundTouch> touch_;  // none while passing through
  std::shared_ptr<const std::atomic<double>> tempo_;
  double loopFrames_;
  double applied_ = 1.0;
  double position_ = 0;  // the source frame of the next frame out, by the tempo alone
  double lead_ = 0;      // SoundTouch's output sequence, in frames
  // How far the music heard lies past position_, now and where it goes, and
  // how much it moves a frame.
  double leadNow_ = 0;
  double leadTarget_ = 0;
  double leadStep_ = 0;
  std::deque<Batch> made_;
  std::vector<float> input_;
  std::vector<double> times_;
  bool sourceEnded_ = false;
};

}  // namespace engine
