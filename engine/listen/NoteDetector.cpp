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
// A pitch is decided from this many confident frames in a row that agree
// within half a semitone, found within the first few frames after the
// attack: the first millisecond of a pluck are noise more than pitch.
constexpr std::size_t kStableFrames = 3;
constexpr double kAgreeSemitones = 0.5;
constexpr std::size_t kMostFrames = 16;
constexpr long kAttackSamples = 256;
// A long window over a string whose period wavers may find its smallest
// difference at two or four periods: when the short window read a multiple
// of the long one's pitch fairly confidently, the short one is right.
constexpr double kMultipleConfidence = 0.6;
// YIN takes the shortest period whose difference dips under this: low, so a
// strong second harmonic is not taken for the fundamental.
constexpr double kYinTolerance = 0.15;
// The noise floor follows quieter hops at once and louder ones at this pace.
constexpr double kFloorRiseDbPerHop = 0.005;
// Within this of a sounding note's pitch or partial, a new reading is that note.
constexpr double kRelatedSemitones = 0.45;
// A pluck of what sounds already counts when it is this much louder than
// what came before it.
constexpr double kReattackDb = 3;
constexpr std::size_t kBeforeHops = 4;
// A note is over when it has fallen this far under its peak.
constexpr double kNoteSpanDb = 30;
// A change of pitch without an onset (a hammer-on, a legato run, a note
// that rings into the next) counts after this many readings in a row.
constexpr std::size_t kChangeFrames = 4;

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
// after the current pluck's attack.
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

  Reading latest{0, 0};

  void read(fvec_t* hop, fvec_t* out, long hopEnd, std::optional<long> onset) {
    aubio_pitch_do(pitch.get(), hop, out);
    latest = {out->data[0], aubio_pitch_get_confidence(pitch.get())};
    if (!onset || hopEnd - static_cast<long>(window) < *onset + kAttackSamples) return;
    frames.push_back(latest);
  }

  bool spent() const { return frames.size() >= kMostFrames; }

  // The median of the frames that read a multiple of `hz` (twice, three or
  // four times) with some confidence, when a few of them do.
  std::optional<double> multipleOf(double hz) const {
    std::vector<double> multiples;
    for (const Reading& frame : frames) {
      if (frame.confidence < kMultipleConfidence || frame.hz <= 0) continue;
      const double ratio = frame.hz / hz;
      const double nearest = std::round(ratio);
      if (nearest >= 2 && nearest <= 4 && std::abs(ratio / nearest - 1) < 0.03) multiples.push_back(frame.hz);
    }
    if (multiples.size() < kStableFrames) return std::nullopt;
    return median(multiples);
  }

  // The median of the first run of confident frames that agree; a zero
  // reading while no run has formed yet.
  std::optional<Reading> decide(double minConfidence) const {
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      const Reading& frame = frames[i];
      const bool confident = frame.hz > 0 && frame.confidence >= minConfidence;
      if (!confident) {
        runStart = i + 1;
        continue;
      }
      if (std::abs(midiOfHz(frame.hz) - midiOfHz(frames[runStart].hz)) > kAgreeSemitones) runStart = i;
      if (i + 1 - runStart == kStableFrames) {
        std::vector<double> hz;
        std::vector<double> confidence;
        for (std::size_t j = runStart; j <= i; ++j) {
          hz.push_back(frames[j].hz);
          confidence.push_back(frames[j].confidence);
        }
        return Reading{median(hz), median(confidence)};
      }
    }
    return std::nullopt;
  }
};

// Whether `hz` is the pitch of a note sounding at `soundingHz`, or one of its
// partials or its lower octave, as a string heard ringing on gives them.
bool partOf(double hz, double soundingHz) {
  const double semitones = midiOfHz(hz) - midiOfHz(soundingHz);
  for (double related : {0.0, 12.0, 19.02, 24.0, -12.0}) {
    if (std::abs(semitones - related) < kRelatedSemitones) return true;
  }
  return false;
}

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
  std::optional<double> floorDb;  // from the first hop on
  // The hop levels just before the current one.
  std::vector<double> before;
  // The last note reported, while it rings.
  struct Sounding {
    double hz;
    double peakDb;
  };
  std::optional<Sounding> sounding;
  // The steady readings of the last hops (short window where it can hold
  // the pitch, long below), for changes of pitch without an onset.
  std::vector<Reading> steady;
  std::vector<double> steadyDb;
  double pluckBeforeDb = -120;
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

  // The note still ringing, or a partial of it.
  bool ringingPart(double hz) const { return sounding && partOf(hz, sounding->hz); }

  double msOf(long sample) const { return zeroMs + 1000.0 * static_cast<double>(sample) / kSampleRate; }

  void startPluck(long at) {
    pluck = at;
    pluckLevelDb = -120;
    pluckFloorDb = floorDb.value_or(-120);
    pluckBeforeDb = before.empty() ? -120 : *std::max_element(before.begin(), before.end());
    clearFrames();
  }

  void endPluck() {
    pluck.reset();
    clearFrames();
  }

  void clearFrames() {
    shortTrack.frames.clear();
    longTrack.frames.clear();
  }

  bool audible() const { return audibleAt(pluckLevelDb, pluckFloorDb); }

  // The pitch this hop reads steadily, when one does.
  std::optional<Reading> steadyReading() const {
    const Reading& early = shortTrack.latest;
    if (early.hz >= kShortLowestHz && inRange(early.hz) && early.confidence >= settings.minConfidence) return early;
    const Reading& late = longTrack.latest;
    if (late.hz > 0 && late.hz < kShortLowestHz * 1.06 && inRange(late.hz) && late.confidence >= settings.minConfidence)
      return late;
    return std::nullopt;
  }

  // A new pitch read steadily while a note rings, with no onset: the note
  // has changed under the same sound.
  void watchForChange(long hopEnd, double hopDb) {
    const auto reading = steadyReading();
    if (!reading || pluck) {
      steady.clear();
      steadyDb.clear();
      return;
    }
    if (!steady.empty() && std::abs(midiOfHz(reading->hz) - midiOfHz(steady.front().hz)) > kAgreeSemitones) {
      steady.clear();
      steadyDb.clear();
    }
    steady.push_back(*reading);
    steadyDb.push_back(hopDb);
    if (steady.size() < kChangeFrames) return;
    std::vector<double> hz;
    std::vector<double> confidence;
    for (const Reading& r : steady) {
      hz.push_back(r.hz);
      confidence.push_back(r.confidence);
    }
    const Reading change{median(hz), median(confidence)};
    const double levelDb = *std::max_element(steadyDb.begin(), steadyDb.end());
    if (ringingPart(change.hz) || !audibleAt(levelDb, floorDb.value_or(-120))) {
      steady.erase(steady.begin());
      steadyDb.erase(steadyDb.begin());
      return;
    }
    // Its window held the new note for the most part from about here.
    const unsigned window = change.hz >= kShortLowestHz ? kShortWindow : kLongWindow;
    const long first = hopEnd - static_cast<long>((kChangeFrames - 1) * kHop);
    announce(change, std::max(0L, first - static_cast<long>(window / 2)), hopEnd, levelDb);
  }

  bool audibleAt(double levelDb, double floor) const {
    return levelDb >= settings.gateDb && levelDb >= floor + settings.overFloorDb &&
           levelDb >= playbackDb - settings.playbackMarginDb;
  }

  void report(const Reading& reading, long decidedAt) {
    announce(reading, *pluck, decidedAt, pluckLevelDb);
    endPluck();
  }

  void announce(const Reading& reading, long onsetAt, long decidedAt, double levelDb) {
    const HeardNote note{.midi = midiOfHz(reading.hz),
                         .hz = reading.hz,
                         .onsetMs = msOf(onsetAt),
                         .decidedMs = msOf(decidedAt),
                         .confidence = reading.confidence,
                         .levelDb = levelDb};
    sounding = Sounding{reading.hz, levelDb};
    steady.clear();
    steadyDb.clear();
    if (listener) {
      listener(note);
    } else {
      heard.push_back(note);
    }
  }

  bool inRange(double hz) const { return hz >= settings.lowestHz && hz <= settings.highestHz; }

  // The short window decides notes it can hold; below that, or when it
  // reads nothing steady, the long window decides.
  std::optional<Reading> decideFrom(const PitchTrack& shortOne, const PitchTrack& longOne) const {
    if (auto early = shortOne.decide(settings.minConfidence);
        early && early->hz >= kShortLowestHz && inRange(early->hz)) {
      return early;
    }
    if (auto late = longOne.decide(settings.minConfidence); late && inRange(late->hz)) {
      if (auto multiple = shortOne.multipleOf(late->hz); multiple && *multiple >= kShortLowestHz) late->hz = *multiple;
      return late;
    }
    return std::nullopt;
  }

  void tryDecide(long hopEnd) {
    if (!pluck) return;
    if (!audible()) {
      if (longTrack.spent()) endPluck();
      return;
    }
    const bool reattack = pluckLevelDb >= pluckBeforeDb + kReattackDb;
    if (auto reading = decideFrom(shortTrack, longTrack)) {
      // The string still ringing, heard again without a new pluck, is no
      // note; a change under it shows in watchForChange.
      if (reattack || !ringingPart(reading->hz)) {
        report(*reading, hopEnd);
      } else {
        endPluck();
      }
      return;
    }
    if (longTrack.spent()) endPluck();
  }

  void process() {
    const long hopEnd = samplesRead + kHop;
    const double hopDb = levelDbOf(hop->data, kHop);
    aubio_onset_do(onset.get(), hop.get(), found.get());
    if (found->data[0] != 0) startPluck(static_cast<long>(aubio_onset_get_last(onset.get())));
    if (pluck) {
      if (hopEnd > *pluck) pluckLevelDb = std::max(pluckLevelDb, hopDb);
    } else if (!floorDb || hopDb < *floorDb) {
      floorDb = hopDb;
    } else {
      *floorDb += kFloorRiseDbPerHop;
    }
    if (sounding) {
      sounding->peakDb = std::max(sounding->peakDb, hopDb);
      if (hopDb < sounding->peakDb - kNoteSpanDb) sounding.reset();
    }
    before.push_back(hopDb);
    if (before.size() > kBeforeHops) before.erase(before.begin());
    shortTrack.read(hop.get(), pitchOut.get(), hopEnd, pluck);
    longTrack.read(hop.get(), pitchOut.get(), hopEnd, pluck);
    samplesRead = hopEnd;
    tryDecide(hopEnd);
    watchForChange(hopEnd, hopDb);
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
