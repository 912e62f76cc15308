#include "engine/listen/FrameHistory.h"

#include <algorithm>
#include <cmath>

namespace engine::listen {

namespace {

std::size_t slotOf(std::int64_t frame, std::size_t size) {
  const auto n = static_cast<std::int64_t>(size);
  return static_cast<std::size_t>(((frame % n) + n) % n);
}

}  // namespace

FrameHistory::FrameHistory(std::size_t capacity) : ring_(std::max<std::size_t>(1, capacity)) {}

void FrameHistory::add(std::span<const float> frames, std::int64_t first) {
  if (frames.empty()) return;
  const std::int64_t last = first + static_cast<std::int64_t>(frames.size());
  if (!started_) {
    started_ = true;
    begin_ = first;
    end_ = first;
  }
  const std::int64_t newEnd = std::max(end_, last);
  const std::int64_t oldest = newEnd - capacity();
  // Silence over a gap, as far as the ring keeps it.
  for (std::int64_t f = std::max(end_, oldest); f < first; ++f) ring_[slotOf(f, ring_.size())] = 0.0f;
  for (std::int64_t f = std::max(first, oldest); f < last; ++f) {
    // A sample that is no number (a broken input) is silence, so that it
    // cannot spoil every estimate made from the history after it.
    const float sample = frames[static_cast<std::size_t>(f - first)];
    ring_[slotOf(f, ring_.size())] = std::isfinite(sample) ? sample : 0.0f;
  }
  // A block from before the first reaches back only where it joins on.
  if (first < begin_ && last >= begin_) begin_ = first;
  begin_ = std::max(begin_, oldest);
  end_ = newEnd;
}

void FrameHistory::copy(std::int64_t from, std::span<float> out) const {
  std::fill(out.begin(), out.end(), 0.0f);
  if (!started_) return;
  // What is kept of [from, from + size), in at most two runs of the ring.
  std::int64_t at = std::max(from, begin_);
  const std::int64_t end = std::min(from + static_cast<std::int64_t>(out.size()), end_);
  while (at < end) {
    const std::size_t slot = slotOf(at, ring_.size());
    const auto run =
        static_cast<std::int64_t>(std::min<std::size_t>(ring_.size() - slot, static_cast<std::size_t>(end - at)));
    std::copy_n(ring_.begin() + static_cast<std::ptrdiff_t>(slot), run, out.begin() + (at - from));
    at += run;
  }
}

}  // namespace engine::listen
