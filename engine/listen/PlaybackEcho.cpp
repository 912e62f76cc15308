#include "engine/listen/PlaybackEcho.h"

#include <algorithm>
#include <cmath>

#include "engine/listen/Spectrum.h"

namespace engine::listen {

namespace {

// Enough of both streams for a stretch of the search and its reach.
constexpr std::size_t kHistoryFrames = 1 << 18;
// The bands are measured afresh when the delay moves by more than this.
constexpr double kDelayMovedMs = 1.0;
// What the bands measure again from the history when the delay is new.
constexpr double kBandsLookBackMs = 2500;
// Over the echo's measured level, so that taking it away leaves none.
constexpr double kMarginDb = 6.0;
// How long after playback starts an echo not yet found may still be there.
constexpr double kUnfoundEchoMs = 4000;
// What was played is looked at this often over the delays searched.
constexpr double kPlayedStepMs = 50;

}  // namespace

struct PlaybackEcho::Window {
  explicit Window(int size, double rate) : spectrum(size, rate), frames(static_cast<std::size_t>(size)) {}
  Spectrum spectrum;
  std::vector<float> frames;
  std::vector<float> gains;   // by bin, the margin included
  std::vector<float> held;    // by bin, the played spectrum held over the tail
  std::vector<float> result;  // by bin, the last answer
  std::uint64_t gainsVersion = ~std::uint64_t{0};
  std::optional<std::int64_t> heldEnd;  // the played window's end of the last answer
};

PlaybackEcho::PlaybackEcho(double sampleRate)
    : rate_(sampleRate),
      microphone_(kHistoryFrames),
      playback_(kHistoryFrames),
      search_(sampleRate),
      bands_(sampleRate) {}

PlaybackEcho::~PlaybackEcho() = default;

std::int64_t PlaybackEcho::frameOf(double ms) const { return std::llround(ms * rate_ / 1000); }

void PlaybackEcho::hearMicrophone(std::span<const float> mono, double startMs) {
  if (!nextStretch_ && !mono.empty()) nextStretch_ = frameOf(startMs);
  microphone_.add(mono, frameOf(startMs));
  search();
  measureBands();
}

void PlaybackEcho::hearPlayback(std::span<const float> mono, double startMs) {
  if (!firstPlayed_ && !mono.empty()) firstPlayed_ = frameOf(startMs);
  playback_.add(mono, frameOf(startMs));
  search();
  measureBands();
}

void PlaybackEcho::search() {
  if (!nextStretch_ || playback_.empty()) return;
  const int stretch = search_.stretchFrames();
  const int before = search_.framesBefore();
  const int after = search_.framesAfter();
  // After a long silence of one stream, start again from what is kept.
  const std::int64_t kept = microphone_.end() - microphone_.capacity() / 2;
  if (*nextStretch_ < kept) nextStretch_ = kept;
  bool searched = false;
  while (microphone_.end() >= *nextStretch_ + stretch && playback_.end() >= *nextStretch_ + stretch + after) {
    micFrames_.resize(static_cast<std::size_t>(stretch));
    microphone_.copy(*nextStretch_, micFrames_);
    playedFrames_.resize(static_cast<std::size_t>(before + stretch + after));
    playback_.copy(*nextStretch_ - before, playedFrames_);
    search_.add(micFrames_, playedFrames_);
    *nextStretch_ += stretch;
    searched = true;
  }
  if (searched) updateEstimate();
}

void PlaybackEcho::measureBands() {
  const std::optional<EchoPath>& path = search_.path();
  if (!path) return;
  const std::int64_t delay = std::llround(path->delayFrames);
  if (!bandsDelay_ || std::abs(*bandsDelay_ - delay) > kDelayMovedMs * rate_ / 1000) {
    bands_.reset();
    bandsDelay_ = delay;
    nextBandEnd_ = microphone_.end() - frameOf(kBandsLookBackMs);
  }
  bool measured = false;
  constexpr int kWindow = EchoBands::kWindow;
  while (nextBandEnd_ <= microphone_.end() && nextBandEnd_ - *bandsDelay_ <= playback_.end()) {
    micFrames_.resize(kWindow);
    microphone_.copy(nextBandEnd_ - kWindow, micFrames_);
    playedFrames_.resize(kWindow);
    playback_.copy(nextBandEnd_ - *bandsDelay_ - kWindow, playedFrames_);
    bands_.add(micFrames_, playedFrames_);
    nextBandEnd_ += EchoBands::kHop;
    measured = true;
  }
  if (measured) updateEstimate();
}

void PlaybackEcho::updateEstimate() {
  const std::optional<EchoPath>& path = search_.path();
  estimate_.heard = path && bands_.ready();
  if (!path) {
    estimate_.clearDb = 0;
    return;
  }
  estimate_.delayMs = path->delayFrames * 1000 / rate_;
  estimate_.tailMs = path->tailMs;
  estimate_.clearDb = path->clearDb;
  if (bands_.ready()) {
    estimate_.gainDb = bands_.overallGain() > 0 ? 20 * std::log10(bands_.overallGain()) : -120;
    estimate_.bands = bands_.bands();
  }
}

PlaybackEcho::Window& PlaybackEcho::windowOf(int size) {
  std::unique_ptr<Window>& window = windows_[size];
  if (!window) window = std::make_unique<Window>(size, rate_);
  return *window;
}

void PlaybackEcho::echoMagnitudes(double windowEndMs, std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  const int size = 2 * (static_cast<int>(out.size()) - 1);
  if (!estimate_.heard || size < 16 || !bandsDelay_) return;
  Window& window = windowOf(size);
  if (!window.spectrum.ready()) return;
  const std::int64_t playedEnd = frameOf(windowEndMs) - *bandsDelay_;
  if (window.heldEnd == playedEnd && window.result.size() == out.size()) {
    std::copy(window.result.begin(), window.result.end(), out.begin());
    return;
  }
  if (window.gainsVersion != bands_.version()) {
    const double margin = std::pow(10.0, kMarginDb / 20);
    window.gains.resize(out.size());
    for (std::size_t k = 0; k < out.size(); ++k) {
      window.gains[k] = static_cast<float>(margin * bands_.gainAt(static_cast<double>(k) * rate_ / size));
    }
    window.gainsVersion = bands_.version();
  }
  playback_.copy(playedEnd - size, window.frames);
  const std::span<const float> played = window.spectrum.of(window.frames);
  // The room holds what was played for its tail: 60 dB down over tailMs.
  const std::int64_t since = window.heldEnd ? playedEnd - *window.heldEnd : 0;
  const double tailFrames = estimate_.tailMs * rate_ / 1000;
  float decay = 0;
  if (window.heldEnd && since > 0 && tailFrames > 0 && static_cast<double>(since) < tailFrames) {
    decay = static_cast<float>(std::pow(10.0, -3.0 * static_cast<double>(since) / tailFrames));
  }
  window.held.resize(out.size(), 0.0f);
  for (std::size_t k = 0; k < out.size(); ++k) {
    window.held[k] = std::max(played[k], window.held[k] * decay);
    out[k] = window.held[k] * window.gains[k];
  }
  window.heldEnd = playedEnd;
  window.result.assign(out.begin(), out.end());
}

void PlaybackEcho::playedMagnitudes(double windowEndMs, std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  const int size = 2 * (static_cast<int>(out.size()) - 1);
  if (estimate_.heard || !firstPlayed_ || size < 16) return;
  const std::int64_t end = frameOf(windowEndMs);
  if (end - *firstPlayed_ > frameOf(kUnfoundEchoMs)) return;
  Window& window = windowOf(size);
  if (!window.spectrum.ready()) return;
  for (double delay = 0; delay <= EchoSearch::kSearchMs; delay += kPlayedStepMs) {
    const std::int64_t playedEnd = end - frameOf(delay);
    if (playedEnd <= *firstPlayed_) break;
    playback_.copy(playedEnd - size, window.frames);
    const std::span<const float> played = window.spectrum.of(window.frames);
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = std::max(out[k], played[k]);
  }
}

}  // namespace engine::listen
