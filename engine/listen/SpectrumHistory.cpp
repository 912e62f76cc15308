/*
 * Keeps a bounded queue of magnitude frames, oldest in front, and folds the newest that ended by a
 * given sample into a maximum for each bin.
 */
#include "engine/listen/SpectrumHistory.h"

#include <algorithm>

namespace engine::listen {

void SpectrumHistory::push(long endSample, std::span<const float> magnitudes) {
  if (frames_.size() == kept_) {
    // Once full, the oldest frame's vector is recycled, so spectra of equal size need no new
    // storage for their bins.
    Frame reused = std::move(frames_.front());
    frames_.pop_front();
    reused.endSample = endSample;
    reused.magnitudes.assign(magnitudes.begin(), magnitudes.end());
    frames_.push_back(std::move(reused));
    return;
  }
  frames_.push_back({endSample, {magnitudes.begin(), magnitudes.end()}});
}

std::vector<float> SpectrumHistory::before(long sample, std::size_t frames) const {
  std::vector<float> loudest;
  std::size_t taken = 0;
  for (auto frame = frames_.rbegin(); frame != frames_.rend() && taken < frames; ++frame) {
    // Later frames are passed over without counting: with ends 100, 200, 300 and 400, sample 300
    // and two frames, those ending at 300 and 200 are taken.
    if (frame->endSample > sample) continue;
    if (loudest.empty()) loudest.assign(frame->magnitudes.size(), 0.0f);
    for (std::size_t k = 0; k < loudest.size(); ++k) loudest[k] = std::max(loudest[k], frame->magnitudes[k]);
    ++taken;
  }
  if (loudest.empty() && !frames_.empty()) {
    // Nothing ended before the note: it started with the stream.
    loudest.assign(frames_.front().magnitudes.size(), 0.0f);
  }
  return loudest;
}

}  // namespace engine::listen
