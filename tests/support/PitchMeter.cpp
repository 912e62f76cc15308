/*
 * Measures the pitch of one stretch of mono audio with aubio: the audio runs through the detector
 * in hops, frames belonging to the stretch are kept if they are confident enough, and the median
 * of those is the answer. Too few confident frames give nothing rather than a doubtful pitch.
 */
#include "support/PitchMeter.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace testsupport {
namespace {

constexpr unsigned kHop = 256;

struct PitchDeleter {
  void operator()(aubio_pitch_t* pitch) const { del_aubio_pitch(pitch); }
};
struct VectorDeleter {
  void operator()(fvec_t* vector) const { del_fvec(vector); }
};

// The smallest power of two, from 1024 up, that holds four periods of the lowest pitch. At 44100
// and 40 Hz that is 4410 samples, so 8192. lowestHz must be above zero for the doubling to reach
// its goal.
unsigned windowFor(int sampleRate, double lowestHz) {
  const double periods = 4.0 * sampleRate / lowestHz;
  unsigned window = 1024;
  while (window < periods) window *= 2;
  return window;
}

// Takes a copy because it sorts. The list must not be empty; measurePitch checks that before
// calling.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

double midiOfHz(double hz) { return 69.0 + 12.0 * std::log2(hz / 440.0); }
double hzOfMidi(double midi) { return 440.0 * std::exp2((midi - 69.0) / 12.0); }

std::optional<Pitch> measurePitch(std::span<const float> mono, int sampleRate, PitchStretch stretch,
                                  PitchMeterSettings settings) {
  const unsigned window = windowFor(sampleRate, settings.lowestHz);
  const auto from = static_cast<std::size_t>(stretch.fromSeconds * sampleRate);
  const auto to = std::min(mono.size(), static_cast<std::size_t>(stretch.toSeconds * sampleRate));
  // Also covers a stretch that starts after the audio has ended, since its end is cut to the
  // audio's length.
  if (from >= to) return std::nullopt;
  std::unique_ptr<aubio_pitch_t, PitchDeleter> meter(
      new_aubio_pitch("yinfast", window, kHop, static_cast<unsigned>(sampleRate)));
  std::unique_ptr<fvec_t, VectorDeleter> hop(new_fvec(kHop));
  std::unique_ptr<fvec_t, VectorDeleter> out(new_fvec(1));
  if (!meter || !hop || !out) return std::nullopt;
  aubio_pitch_set_unit(meter.get(), "Hz");
  aubio_pitch_set_tolerance(meter.get(), static_cast<smpl_t>(settings.threshold));

  // A frame is read when the window that ends with it lies within the
  // stretch; when the stretch is shorter than a window, the one frame that
  // ends with the stretch is read.
  const std::size_t firstEnd = std::min(from + window, to);
  std::vector<double> readings;
  std::vector<double> confidences;
  std::size_t frames = 0;
  // Starts at the beginning of the audio and not at the stretch, so the detector's window is
  // already filled when the stretch is reached.
  for (std::size_t end = kHop; end <= to; end += kHop) {
    std::copy(mono.begin() + static_cast<long>(end - kHop), mono.begin() + static_cast<long>(end), hop->data);
    aubio_pitch_do(meter.get(), hop.get(), out.get());
    // Hops end on multiples of 256, so the first frame kept is the last one ending at or before
    // firstEnd. For 14096 that is 14080.
    if (end + kHop <= firstEnd) continue;
    ++frames;
    const double hz = out->data[0];
    const double confidence = aubio_pitch_get_confidence(meter.get());
    if (hz > 0 && confidence >= settings.minConfidence) {
      readings.push_back(hz);
      confidences.push_back(confidence);
    }
  }
  // At least half the frames must have given a reading: 5 of 10 pass, 4 do not. The test for zero
  // frames is needed too, since 0 < 0 is false and the median would get an empty list.
  if (frames == 0 || readings.size() * 2 < frames) return std::nullopt;
  const double hz = median(readings);
  return Pitch{.hz = hz, .midi = midiOfHz(hz), .confidence = median(confidences)};
}

}  // namespace testsupport
