/*
 * Changes the tempo of a stream at constant pitch and works out the source time of each frame it
 * gives. read passes frames straight through until the tempo first differs from 1, then calls
 * engage and pulls its output from SoundTouch, with feed topping it up whenever it runs dry. feed
 * queues how many frames were made at which tempo, and read uses up that queue in step with the
 * audio, so position_ advances at the tempo each frame was really made at. aimLead supplies the
 * correction between position_ and the music heard.
 */
#include "engine/audio/TempoStage.h"

#include <SoundTouch.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/MixFormat.h"

namespace engine {

namespace {
// Small blocks keep SoundTouch's queue short: a change is heard soon.
constexpr std::size_t kFeedFrames = 256;
}  // namespace

TempoStage::TempoStage(std::unique_ptr<FrameSource> source, double loopSeconds,
                       std::shared_ptr<const std::atomic<double>> tempo)
    : source_(std::move(source)),
      tempo_(std::move(tempo)),
      loopFrames_(loopSeconds * kMixRate),
      input_(kFeedFrames * kMixChannels),
      times_(kFeedFrames) {}

TempoStage::~TempoStage() = default;

int TempoStage::rate() const { return kMixRate; }

int TempoStage::channels() const { return kMixChannels; }

double TempoStage::secondsAt(double frame) const {
  // fmod keeps the sign, so a negative frame is moved up by one loop: in a loop of 1000 frames,
  // 1010 becomes 10 and -10 becomes 990. Without a loop length a negative frame becomes 0.
  double wrapped = loopFrames_ > 0 ? std::fmod(frame, loopFrames_) : frame;
  if (wrapped < 0) wrapped = loopFrames_ > 0 ? wrapped + loopFrames_ : 0;
  return wrapped / kMixRate;
}

void TempoStage::engage(double tempo) {
  touch_ = std::make_unique<soundtouch::SoundTouch>();
  touch_->setSampleRate(kMixRate);
  touch_->setChannels(kMixChannels);
  touch_->setSetting(SETTING_USE_QUICKSEEK, 0);
  touch_->setSetting(SETTING_SEQUENCE_MS, kSequenceMs);
  touch_->setSetting(SETTING_SEEKWINDOW_MS, kSeekWindowMs);
  touch_->setSetting(SETTING_OVERLAP_MS, kOverlapMs);
  touch_->setTempo(tempo);
  applied_ = tempo;
  // leadNow_ is left at 0, so the times carry on from the last frame passed through.
  lead_ = kTempoLeadSeconds * kMixRate;
}

// A new tempo moves that lead over one output sequence, as SoundTouch's
// sequences at the new tempo replace the old ones: the heard time never jumps.
void TempoStage::aimLead(double tempo) {
  const double target = lead_ * (1.0 - tempo);
  if (target == leadTarget_) return;
  leadTarget_ = target;
  // Spreads the change over lead_ frames. Going from tempo 1 to 1.5, the target is -0.5 * lead_
  // and the step 0.5, so each frame first advances the time by 1.5 - 0.5 = 1 source frame, and by
  // 1.5 once the target is reached.
  leadStep_ = lead_ > 0 ? std::fabs(leadTarget_ - leadNow_) / lead_ : std::fabs(leadTarget_ - leadNow_);
}

void TempoStage::feed() {
  // SoundTouch holds input back until it can make a sequence, so a block may yield nothing; the
  // difference in its count shows what this one produced.
  const std::size_t before = touch_->numSamples();
  const std::size_t got = source_->read(input_.data(), kFeedFrames);
  if (got > 0) touch_->putSamples(input_.data(), static_cast<unsigned>(got));
  if (got < kFeedFrames) {
    sourceEnded_ = true;
    touch_->flush();
  }
  const std::size_t made = touch_->numSamples() - before;
  if (made > 0) made_.push_back({made, applied_});
}

std::size_t TempoStage::read(float* out, std::size_t frames) {
  times_.resize(std::max(times_.size(), frames));
  const double wanted = tempo_->load(std::memory_order_relaxed);
  if (!touch_ && wanted != 1.0) engage(wanted);
  if (!touch_) {
    const std::size_t got = source_->read(out, frames);
    for (std::size_t i = 0; i < got; ++i) times_[i] = secondsAt(position_ + static_cast<double>(i));
    position_ += static_cast<double>(got);
    return got;
  }
  if (wanted != applied_) {
    touch_->setTempo(wanted);
    applied_ = wanted;
  }
  std::size_t done = 0;
  while (done < frames) {
    if (touch_->numSamples() == 0) {
      if (sourceEnded_) break;
      feed();
      continue;
    }
    // Takes from one batch at a time, so a single tempo holds for all frames received in this
    // pass.
    const std::size_t batch = made_.empty() ? touch_->numSamples() : made_.front().frames;
    const double tempo = made_.empty() ? applied_ : made_.front().tempo;
    const std::size_t wantedNow = std::min(frames - done, batch);
    const std::size_t got = touch_->receiveSamples(out + done * kMixChannels, static_cast<unsigned>(wantedNow));
    aimLead(tempo);
    for (std::size_t i = 0; i < got; ++i) {
      times_[done + i] = secondsAt(position_ + leadNow_);
      position_ += tempo;
      if (leadNow_ != leadTarget_) {
        const double rest = leadTarget_ - leadNow_;
        leadNow_ = std::fabs(rest) <= leadStep_ ? leadTarget_ : leadNow_ + std::copysign(leadStep_, rest);
      }
    }
    done += got;
    if (!made_.empty()) {
      made_.front().frames -= got;
      if (made_.front().frames == 0) made_.pop_front();
    }
    if (got == 0) break;
  }
  return done;
}

}  // namespace engine
