/*
 * Adds clicks to the mix on the exact frame of each beat. startBeats() finds the beats in a block,
 * either from the stream times given for its frames or from its own frame count, and start()
 * writes the click. What doesn't fit in the block is kept in ringing_ for the following mix()
 * calls. Holding fades the clicks out and then freezes the count and the ringing sounds where they
 * are.
 */
#include "engine/audio/Metronome.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/MixFormat.h"
#include "engine/audio/Mixer.h"

namespace engine {

namespace {
const float kFadeStep = static_cast<float>(1000.0 / (Mixer::kFadeMs * kMixRate));
// A stream's first frame, or its first after the wrap, on a beat is a beat.
constexpr double kJustBefore = 1e-9;
}  // namespace

Metronome::Metronome(std::vector<float> click, std::vector<float> accent, Beats beats)
    : click_(std::move(click)),
      accent_(std::move(accent)),
      beats_(beats),
      lastTime_(std::numeric_limits<double>::quiet_NaN()) {}

void Metronome::start(long long beat, float* out, std::size_t from, std::size_t frames) {
  // The second remainder keeps beats before the first bar in range: beat -1 in a bar of 4 gives 3,
  // the bar's last beat.
  const long long inBar = ((beat % beats_.perBar) + beats_.perBar) % beats_.perBar;
  const std::vector<float>& sound = inBar == 0 ? accent_ : click_;
  const std::size_t length = sound.size() / kMixChannels;
  const std::size_t count = std::min(frames - from, length);
  for (std::size_t i = 0; i < count * kMixChannels; ++i) out[from * kMixChannels + i] += sound[i];
  // Keeps a pointer to the member vector itself, so click_ and accent_ must stay in place while a
  // click rings.
  if (count < length) ringing_.push_back({&sound, count});
}

void Metronome::startBeats(float* out, std::size_t frames, const double* times) {
  if (times == nullptr) {
    if (!counting_) {
      counting_ = true;
      counted_ = 0;
      nextBeat_ = 0;
      lastTime_ = std::numeric_limits<double>::quiet_NaN();
    }
    for (std::size_t i = 0; i < frames; ++i, ++counted_) {
      // Worked out from the beat's number and not by adding up lengths, so rounding errors don't
      // gather. At 90 beats a minute, beat 1 is due at frame 29400 and beat 3 at 88200.
      const auto due =
          static_cast<std::int64_t>(std::floor(static_cast<double>(nextBeat_) * beats_.seconds * kMixRate + 0.5));
      if (counted_ >= due) start(nextBeat_++, out, i, frames);
    }
    return;
  }
  // When nothing is followed any more, the own count starts again from beat 0.
  counting_ = false;
  for (std::size_t i = 0; i < frames; ++i) {
    const double now = times[i];
    // Frames without a time leave lastTime_ alone, so the stream goes on from its last real time
    // after a pause.
    if (std::isnan(now)) continue;
    double before = std::isnan(lastTime_) ? now - kJustBefore : lastTime_;
    if (now < before) before = -kJustBefore;  // wrapped to the file's start
    lastTime_ = now;
    const double from = std::floor((before - beats_.firstSeconds) / beats_.seconds);
    const double to = std::floor((now - beats_.firstSeconds) / beats_.seconds);
    // A beat falls on this frame when its time crosses into a new beat. With beats of 0.5 s from
    // 0, going from 0.49999 to 0.50001 moves the number from 0 to 1 and starts beat 1.
    if (to > from) start(static_cast<long long>(to), out, i, frames);
  }
}

void Metronome::follow(float* out, std::size_t frames, const double* times) {
  // The new stream's time has nothing to do with the last one's, and comparing them could look
  // like a wrap or a crossed beat.
  lastTime_ = std::numeric_limits<double>::quiet_NaN();
  startBeats(out, frames, times);
}

void Metronome::mix(float* out, std::size_t frames, const double* times) {
  if (held_ && gain_ <= 0.0f) return;
  scratch_.assign(frames * kMixChannels, 0.0f);
  // Old clicks are mixed before new ones start: start() writes the first part of a click itself,
  // and this loop would add more of it to the same block.
  for (Ringing& ringing : ringing_) {
    const std::size_t length = ringing.sound->size() / kMixChannels;
    const std::size_t count = std::min(frames, length - ringing.at);
    const float* from = ringing.sound->data() + ringing.at * kMixChannels;
    for (std::size_t i = 0; i < count * kMixChannels; ++i) scratch_[i] += from[i];
    ringing.at += count;
  }
  std::erase_if(ringing_, [](const Ringing& r) { return r.at * kMixChannels >= r.sound->size(); });
  startBeats(scratch_.data(), frames, times);
  for (std::size_t i = 0; i < frames; ++i) {
    out[2 * i] += scratch_[2 * i] * gain_;
    out[2 * i + 1] += scratch_[2 * i + 1] * gain_;
    gain_ = held_ ? std::max(0.0f, gain_ - kFadeStep) : std::min(1.0f, gain_ + kFadeStep);
  }
}

}  // namespace engine
