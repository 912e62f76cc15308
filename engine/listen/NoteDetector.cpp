#include "engine/listen/NoteDetector.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "engine/listen/AubioHandles.h"

namespace listen {
namespace {

constexpr unsigned kHop = 256;
constexpr unsigned kOnsetWindow = 1024;
// Two periods of 100 Hz fit the short window; four of 40 Hz the long one.
constexpr unsigned kShortWindow = 2048;
constexpr unsigned kLongWindow = 4096;
constexpr double kShortLowestHz = 100;
// Frames read per decision, and how many of them must be confident.
constexpr std::size_t kFrames = 4;
constexpr std::size_t kConfidentFrames = 3;
// YIN takes the shortest period whose difference dips under this: low, so a
// strong second harmonic is not taken for the fundamental.
constexpr double kYinTolerance = 0.15;
// The noise floor follows quieter hops at once and louder ones at this pace.
constexpr double kFloorRiseDbPerHop = 0.05;

double midiOfHz(double hz) { return 69.0 + 12.0 * std::log2(hz / 440.0); }

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Reading {
  double hz;
  double confidence;
};

// One YIN over the stream, and the frames it read whose window lies wholly
// after the current pluck.
struct PitchTrack {
  unsigned window;
  PitchHandle pitch;
  std::vector<Reading> frames;

  explicit PitchTrack(unsigned windowSize)
      : window(windowSize), pitch(new_aubio_pitch("yinfast", windowSize, kHop, NoteDetector::kSampleRate)) {
    if (!pitch) return;
    aubio_pitch_set_unit(pitch.get(), "Hz");
    aubio_pitch_set_tolerance(pitch.get(), static_cast<smpl_t>(kYinTolerance));
    aubio_pitch_set_silence(pitch.get(), -90);
  }

  void read(fvec_t* hop, fvec_t* out, long hopEnd, std::optional<long> onset) {
    aubio_pitch_do(pitch.get(), hop, out);
    if (!onset || hopEnd - static_cast<long>(window) < *onset) return;
    if (frames.size() < kFrames) frames.push_back({out->data[0], aubio_pitch_get_confidence(pitch.get())});
  }

  // The median of the confident frames, once enough frames are read.
  std::optional<Reading> decide(double minConfidence) const {
    if (frames.size() < kFrames) return std::nullopt;
    std::vector<double> hz;
    std::vector<double> confidence;
    for (const Reading& frame : frames) {
      if (frame.hz > 0 && frame.confidence >= minConfidence) {
        hz.push_back(frame.hz);
        confidence.push_back(frame.confidence);
      }
    }
    if (hz.size() < kConfidentFrames) return Reading{0, 0};
    return Reading{median(hz), median(confidence)};
  }
};

double levelDbOf(const float* samples, std::size_t count) {
  double sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += static_cast<double>(samples[i]) * samples[i];
  const double rms = std::sqrt(sum / static_cast<double>(count));
  return rms > 0 ? 20 * std::log10(rms) : -120.0;
}

}  // namespace

struct NoteDetector::State {
  NoteDetectorSettings settings;
  OnsetHandle onset;
  PitchTrack shortTrack;
  PitchTrack longTrack;
  VectorHandle hop;
  VectorHandle found;
  VectorHandle pitchOut;
  std::size_t filled = 0;
  long samplesRead = 0;  // hops handed to aubio, in samples
  // The clock: the time of sample 0 of the stream, from the last block.
  double zeroMs = 0;
  double floorDb = -120;
  double playbackDb = -std::numeric_limits<double>::infinity();
  // The pluck being read: where it starts, how loud it is so far, and the
  // noise floor it rose from.
  std::optional<long> pluck;
  double pluckLevelDb = -120;
  double pluckFloorDb = -120;
  Listener listener;
  std::vector<HeardNote> heard;

  explicit State(NoteDetectorSettings chosen)
      : settings(chosen),
        onset(new_aubio_onset(chosen.onsetMethod, kOnsetWindow, kHop, kSampleRate)),
        shortTrack(kShortWindow),
        longTrack(kLongWindow),
        hop(new_fvec(kHop)),
        found(new_fvec(1)),
        pitchOut(new_fvec(1)) {
    if (!onset) return;
    aubio_onset_set_threshold(onset.get(), static_cast<smpl_t>(chosen.onsetThreshold));
    aubio_onset_set_minioi_ms(onset.get(), static_cast<smpl_t>(chosen.minGapMs));
    aubio_onset_set_silence(onset.get(), static_cast<smpl_t>(chosen.gateDb));
  }

  bool ready() const { return onset && shortTrack.pitch && longTrack.pitch && hop && found && pitchOut; }

  double msOf(long sample) const { return zeroMs + 1000.0 * static_cast<double>(sample) / kSampleRate; }

  void startPluck(long at) {
    pluck = at;
    pluckLevelDb = -120;
    pluckFloorDb = floorDb;
    shortTrack.frames.clear();
    longTrack.frames.clear();
  }

  void endPluck() {
    pluck.reset();
    shortTrack.frames.clear();
    longTrack.frames.clear();
  }

  bool audible() const {
    return pluckLevelDb >= settings.gateDb && pluckLevelDb >= pluckFloorDb + settings.overFloorDb &&
           pluckLevelDb >= playbackDb - settings.playbackMarginDb;
  }

  void report(const Reading& reading, long decidedAt) {
    const HeardNote note{.midi = midiOfHz(reading.hz),
                         .hz = reading.hz,
                         .onsetMs = msOf(*pluck),
                         .decidedMs = msOf(decidedAt),
                         .confidence = reading.confidence,
                         .levelDb = pluckLevelDb};
    endPluck();
    if (listener) {
      listener(note);
    } else {
      heard.push_back(note);
    }
  }

  bool inRange(double hz) const { return hz >= settings.lowestHz && hz <= settings.highestHz; }

  // The short window decides notes it can hold; below that, or when it
  // reads nothing steady, the long window decides.
  void tryDecide(long hopEnd) {
    if (!pluck) return;
    if (!audible()) {
      if (hopEnd - *pluck > static_cast<long>(kLongWindow + kFrames * kHop)) endPluck();
      return;
    }
    if (auto early = shortTrack.decide(settings.minConfidence);
        early && early->hz >= kShortLowestHz && inRange(early->hz)) {
      report(*early, hopEnd);
      return;
    }
    if (auto late = longTrack.decide(settings.minConfidence)) {
      if (late->hz > 0 && inRange(late->hz)) {
        report(*late, hopEnd);
      } else {
        endPluck();
      }
    }
  }

  void process() {
    const long hopEnd = samplesRead + kHop;
    const double hopDb = levelDbOf(hop->data, kHop);
    aubio_onset_do(onset.get(), hop.get(), found.get());
    if (found->data[0] != 0) startPluck(static_cast<long>(aubio_onset_get_last(onset.get())));
    if (pluck) {
      if (hopEnd > *pluck) pluckLevelDb = std::max(pluckLevelDb, hopDb);
    } else {
      floorDb = hopDb < floorDb ? hopDb : floorDb + kFloorRiseDbPerHop;
    }
    shortTrack.read(hop.get(), pitchOut.get(), hopEnd, pluck);
    longTrack.read(hop.get(), pitchOut.get(), hopEnd, pluck);
    samplesRead = hopEnd;
    tryDecide(hopEnd);
  }
};

NoteDetector::NoteDetector(NoteDetectorSettings settings) : state_(std::make_unique<State>(settings)) {}
NoteDetector::~NoteDetector() = default;

bool NoteDetector::ready() const { return state_->ready(); }

void NoteDetector::feed(std::span<const float> mono, double startMs) {
  State& s = *state_;
  if (!s.ready()) return;
  const long firstSample = s.samplesRead + static_cast<long>(s.filled);
  s.zeroMs = startMs - 1000.0 * static_cast<double>(firstSample) / kSampleRate;
  for (float sample : mono) {
    s.hop->data[s.filled++] = sample;
    if (s.filled == kHop) {
      s.process();
      s.filled = 0;
    }
  }
}

void NoteDetector::setListener(Listener listener) { state_->listener = std::move(listener); }

std::vector<HeardNote> NoteDetector::take() { return std::exchange(state_->heard, {}); }

void NoteDetector::setPlaybackLevelDb(double db) { state_->playbackDb = db; }

}  // namespace listen
