#include "tools/samples/Level.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

namespace nimbrel::samples {
namespace {

struct StateDeleter {
  void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};

// The limiter sees this far ahead, so its gain is down before a peak
// arrives, and recovers over the release time after it.
constexpr double kLookAheadSeconds = 0.003;
constexpr double kReleaseSeconds = 0.06;

// Gain per frame that keeps every sample at or under `ceiling`: the gain
// each frame needs, taken as the least over the look-ahead, averaged over
// the look-ahead (a ramp down instead of a step), and let back up slowly.
// Each step keeps the gain at or under what every frame needs.
void limit(std::vector<float>& samples, float ceiling, int sampleRate) {
  const auto n = samples.size();
  const auto ahead = static_cast<std::size_t>(kLookAheadSeconds * sampleRate);
  std::vector<double> needed(n);
  for (std::size_t i = 0; i < n; ++i)
    needed[i] = std::min(1.0, static_cast<double>(ceiling / std::max(1e-9f, std::fabs(samples[i]))));

  std::vector<double> least(n);
  std::deque<std::size_t> window;  // indices of increasing `needed`, for a running minimum
  for (std::size_t j = n; j-- > 0;) {
    while (!window.empty() && needed[window.back()] >= needed[j]) window.pop_back();
    window.push_back(j);
    if (window.front() > j + ahead) window.pop_front();
    least[j] = needed[window.front()];
  }
  std::vector<double> ramp(n);
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    sum += least[i];
    if (i > ahead) sum -= least[i - ahead - 1];
    // Before the first frame the gain counts as that of the first frame.
    const auto before = static_cast<double>(ahead - std::min(i, ahead));
    ramp[i] = (sum + before * least[0]) / static_cast<double>(ahead + 1);
  }
  const double recovery = 1.0 - std::exp(-1.0 / (kReleaseSeconds * sampleRate));
  double gain = 1.0;
  for (std::size_t i = 0; i < n; ++i) {
    gain = std::min(ramp[i], gain + (1.0 - gain) * recovery);
    samples[i] = static_cast<float>(samples[i] * gain);
  }
}

}  // namespace

std::optional<double> loudestMomentaryLufs(const tracks::Pcm& pcm) {
  std::unique_ptr<ebur128_state, StateDeleter> state(
      ebur128_init(static_cast<unsigned>(pcm.channels), static_cast<unsigned long>(pcm.sampleRate), EBUR128_MODE_M));
  if (!state) return std::nullopt;
  // The momentary loudness is read every 10 ms.
  const long step = pcm.sampleRate / 100;
  double loudest = -HUGE_VAL;
  for (long frame = 0; frame < pcm.frames(); frame += step) {
    const long count = std::min(step, pcm.frames() - frame);
    ebur128_add_frames_float(state.get(), pcm.samples.data() + frame * pcm.channels, static_cast<std::size_t>(count));
    if (frame + count < pcm.sampleRate * 4 / 10) continue;
    double momentary = 0;
    if (ebur128_loudness_momentary(state.get(), &momentary) == EBUR128_SUCCESS) loudest = std::max(loudest, momentary);
  }
  if (!std::isfinite(loudest)) return std::nullopt;
  return loudest;
}

Result<Done> levelNote(tracks::Pcm& mono, double ceilingDbfs) {
  const auto source = mono.samples;
  const auto measured = loudestMomentaryLufs(mono);
  if (!measured) return Result<Done>::failure("the note is silent");
  const auto ceiling = static_cast<float>(std::pow(10.0, ceilingDbfs / 20.0));
  // Limiting takes loudness away, the more the higher the gain, so the gain
  // is found by the secant method on loudness against gain, from the gain
  // that would reach the target without limiting.
  double gainDb = kTargetLufs - *measured;
  double previousGain = 0;
  double previousLoudness = *measured;
  for (int round = 0; round < 20; ++round) {
    mono.samples = source;
    tracks::applyGainDb(mono, gainDb);
    if (tracks::peakDbfs(mono) > ceilingDbfs) limit(mono.samples, ceiling, mono.sampleRate);
    const auto now = loudestMomentaryLufs(mono);
    if (!now) return Result<Done>::failure("the note is silent after limiting");
    if (std::fabs(*now - kTargetLufs) < 0.05) return Result<Done>::success({});
    const double slope = (*now - previousLoudness) / (gainDb - previousGain);
    previousGain = gainDb;
    previousLoudness = *now;
    gainDb += (kTargetLufs - *now) / std::clamp(slope, 0.05, 1.0);
  }
  return Result<Done>::failure("the note does not reach " + std::to_string(kTargetLufs) + " LUFS under the ceiling");
}

}  // namespace nimbrel::samples
