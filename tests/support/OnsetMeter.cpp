/*
 * Feeds mono audio hop by hop to aubio's onset detector and collects the time and strength of each
 * onset, from which a rate per minute can be worked out. The detector carries its state from one
 * hop to the next, so the audio goes in from the start and in order.
 */
#include "support/OnsetMeter.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <memory>

namespace testsupport {
namespace {

constexpr unsigned kWindow = 1024;
constexpr unsigned kHop = 256;

struct OnsetDeleter {
  void operator()(aubio_onset_t* onset) const { del_aubio_onset(onset); }
};
struct VectorDeleter {
  void operator()(fvec_t* vector) const { del_fvec(vector); }
};

}  // namespace

std::vector<Onset> detectOnsets(std::span<const float> mono, int sampleRate, OnsetSettings settings) {
  std::unique_ptr<aubio_onset_t, OnsetDeleter> detector(
      new_aubio_onset(settings.method, kWindow, kHop, static_cast<unsigned>(sampleRate)));
  std::unique_ptr<fvec_t, VectorDeleter> hop(new_fvec(kHop));
  std::unique_ptr<fvec_t, VectorDeleter> found(new_fvec(1));
  std::vector<Onset> onsets;
  // If aubio cannot create one of its objects the result is an empty list, the same as for audio
  // without onsets.
  if (!detector || !hop || !found) return onsets;
  aubio_onset_set_threshold(detector.get(), static_cast<smpl_t>(settings.threshold));
  aubio_onset_set_minioi_s(detector.get(), static_cast<smpl_t>(settings.minGapSeconds));
  aubio_onset_set_silence(detector.get(), static_cast<smpl_t>(settings.silenceDb));
  // Only whole hops are analysed: of 1000 samples, three hops use 768 and the last 232 are left
  // out.
  for (std::size_t end = kHop; end <= mono.size(); end += kHop) {
    std::copy(mono.begin() + static_cast<long>(end - kHop), mono.begin() + static_cast<long>(end), hop->data);
    aubio_onset_do(detector.get(), hop.get(), found.get());
    if (found->data[0] != 0) {
      onsets.push_back({aubio_onset_get_last_s(detector.get()), aubio_onset_get_descriptor(detector.get())});
    }
  }
  return onsets;
}

double onsetsPerMinute(const std::vector<Onset>& onsets) {
  if (onsets.size() < 2) return 0;
  // Counts the gaps, not the onsets: five onsets from 0 to 2 seconds have four gaps and give 60 *
  // 4 / 2 = 120.
  return 60.0 * static_cast<double>(onsets.size() - 1) / (onsets.back().seconds - onsets.front().seconds);
}

}  // namespace testsupport
