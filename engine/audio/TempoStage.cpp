#include "engine/audio/TempoStage.h"

#include <SoundTouch.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/MixFormat.h"

namespace engine {

namespace {
// Small blocks keep SoundTouch's queue short: a change is heard soon.
constexpr std::size_t kFeedFrames = 256;
// Fixed rather than SoundTouch's tempo-dependent choice, so a change of
// tempo never resizes its windows in the middle of the music.
constexpr int kSequenceMs = 40;
constexpr int kSeekWindowMs = 15;
constexpr int kOverlapMs = 8;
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
  const double wrapped = loopFrames_ > 0 ? std::fmod(frame, loopFrames_) : frame;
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
}

void TempoStage::feed() {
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
    const std::size_t batch = made_.empty() ? touch_->numSamples() : made_.front().frames;
    const double tempo = made_.empty() ? applied_ : made_.front().tempo;
    const std::size_t wantedNow = std::min(frames - done, batch);
    const std::size_t got = touch_->receiveSamples(out + done * kMixChannels, static_cast<unsigned>(wantedNow));
    for (std::size_t i = 0; i < got; ++i) {
      times_[done + i] = secondsAt(position_);
      position_ += tempo;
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
