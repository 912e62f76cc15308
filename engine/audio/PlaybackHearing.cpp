#include "engine/audio/PlaybackHearing.h"

#include <algorithm>

#include "engine/audio/MixFormat.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/MonoBlockRing.h"

namespace engine {

namespace {

// About three seconds of the mix: what a stalled engine finds waiting.
constexpr std::size_t kRingSlots = 256;
// A device whose frames fall this far behind the clock has stopped asking
// for them for a while; its times catch up with the clock again.
constexpr double kMostLagMs = 250;

class PlaybackTap : public MixListener {
 public:
  explicit PlaybackTap(std::shared_ptr<MonoBlockRing> ring) : ring_(std::move(ring)) {}
  void heard(const float* frames, std::size_t count) override { ring_->push(frames, count); }

 private:
  std::shared_ptr<MonoBlockRing> ring_;
};

}  // namespace

PlaybackHearing::PlaybackHearing(PlaybackBlock onBlock, PlaybackTiming timing, std::int64_t firstFrame,
                                 double latencyMs)
    : onBlock_(std::move(onBlock)),
      timing_(timing),
      ring_(std::make_shared<MonoBlockRing>(kRingSlots)),
      latencyMs_(latencyMs),
      anchorMs_(static_cast<double>(firstFrame) * 1000.0 / kMixRate),
      placed_(timing == PlaybackTiming::RenderedByClock) {}

PlaybackHearing::~PlaybackHearing() = default;

std::unique_ptr<MixListener> PlaybackHearing::tap() const { return std::make_unique<PlaybackTap>(ring_); }

double PlaybackHearing::msOf(std::int64_t frame) const {
  return anchorMs_ + static_cast<double>(frame) * 1000.0 / kMixRate;
}

void PlaybackHearing::placeOnTheClock(Micros now, std::int64_t endFrame) {
  const double heardEndMs = toMillis(now) + latencyMs_;
  if (!placed_) {
    anchorMs_ = heardEndMs - static_cast<double>(endFrame) * 1000.0 / kMixRate;
    placed_ = true;
  } else if (msOf(endFrame) < heardEndMs - kMostLagMs) {
    anchorMs_ += heardEndMs - msOf(endFrame);
  }
}

void PlaybackHearing::hearUpTo(Micros now) {
  frames_.clear();
  pending_.clear();
  ring_->drain([this](std::span<const float> mono, std::int64_t first) {
    pending_.push_back({frames_.size(), mono.size(), first});
    frames_.insert(frames_.end(), mono.begin(), mono.end());
  });
  if (pending_.empty()) return;
  if (timing_ == PlaybackTiming::RenderedByDevice) {
    placeOnTheClock(now, pending_.back().first + static_cast<std::int64_t>(pending_.back().count));
  }
  for (const Pending& block : pending_) {
    if (!onBlock_) return;
    // A listener may stop hearing, or start again, from its block.
    const PlaybackBlock onBlock = onBlock_;
    onBlock(std::span<const float>(frames_.data() + block.offset, block.count), msOf(block.first));
  }
}

}  // namespace engine
