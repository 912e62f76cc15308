#include "engine/listen/NoteDetector.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "engine/audio/Decibels.h"
#include "engine/listen/AubioHandles.h"

namespace listen {
namespace {

constexpr unsigned kHop = 256;
constexpr unsigned kOnsetWindow = 1024;
// YIN compares a window's first half with itself shifted by up to half the
// window: two periods of 100 Hz fit the short window's 2048 samples, and the
// long one holds a little over two periods of the lowest bass string (41.2
// Hz, 1070 samples) and no more, so that it has read enough of a pluck
// early. aubio's FFTW build takes windows of any size.
constexpr unsigned kShortWindow = 2048;
constexpr unsigned kLongWindow = 2400;
constexpr double kShortLowestHz = 100;
// A pitch is decided from this many confident frames in a row that agree
// within half a semitone. The short window's frames start past the attack:
// its first milliseconds are noise more than pitch. The long window's start
// at the onset, where its first frame already holds more string than
// attack.
constexpr std::size_t kStableFrames = 3;
constexpr double kAgreeSemitones = 0.5;
constexpr std::size_t kMostFrames = 16;
constexpr long kShortAttackSamples = 256;
constexpr long kLongAttackSamples = 0;
// A long window over a string whose period wavers may find its smallest
// difference at two or four periods: when the short window read a multiple
// of the long one's pitch fairly confidently, the short one is right.
constexpr double kMultipleConfidence = 0.6;
// YIN takes the shortest period whose difference dips under this: low, so a
// strong second harmonic is not taken for the fundamental.
constexpr double kYinTolerance = 0.15;
// On a string whose period wavers YIN may take three periods for one (a
// guitar's F#3 read as B1, its D#4 as G#2): when no difference dips under
// the tolerance it takes the smallest, and its confidence falls under 1 -
// tolerance; or the dip at three periods comes under the tolerance first. A
// YIN of this looser tolerance, asked about the same frames, reads the
// string's own period there. A low note YIN is unsure of is decided at once
// when the loose YIN reads it too, and a run the loose YIN reads at three
// times its pitch is passed over; either waits for a later run until its
// window has read this many frames, which gives the short window time to
// find the string's pitch. A long run still read at three periods then
// takes the loose YIN's pitch.
constexpr double kLooseYinTolerance = 0.25;
constexpr std::size_t kUnclearFrames = 10;
// The noise floor follows quieter hops at once and louder ones at this pace.
constexpr double kFloorRiseDbPerHop = 0.005;
// Within this of a sounding note's pitch or partial, a new reading is that note.
constexpr double kRelatedSemitones = 0.6;
// A pluck of what sounds already counts when it is this much louder than
// what came before it.
constexpr double kReattackDb = 3;
constexpr long kBeforeSamples = 4 * kHop;
constexpr double kRestartRiseDb = 9;
constexpr std::size_t kHopsKept = 24;  // the onset is told some hops after it
// A note is over when it has fallen this far under its peak.
constexpr double kNoteSpanDb = 30;
// A change of pitch without an onset (a hammer-on, a legato run, a note
// that rings into the next) counts after this many readings in a row.
constexpr std::size_t kChangeFrames = 4;
// A pluck this close to the onset of the ringing note is that note.
constexpr double kSameNoteMs = 100;
constexpr double kLowRingingHz = 130;
constexpr double kChangeUnderDb = 10;
constexpr long kReviseSamples = NoteDetector::kSampleRate / 4;
constexpr double kReviseConfidence = 0.85;
constexpr std::size_t kReviseFrames = 6;
constexpr double kRevisableConfidence = 0.92;
constexpr double kRevisableHz = 300;
// YIN may read a note two or more periods at a time (a nylon C4 as C3, or
// as F1 at six periods). A sound that the delay of a k-th of the period
// read cancels (all but this share of it) repeats that often: the note is
// k times the pitch read.
constexpr double kRepeatShare = 0.25;
constexpr int kMostRepeats = 8;
constexpr std::size_t kRepeatWindow = 2048;
constexpr std::size_t kPastSamples = 4096;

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

// A run of frames that agree, and what they read together.
struct Run {
  Reading reading;
  std::size_t first;
  std::size_t last;
};

// One YIN over the stream, and the frames it read whose window lies wholly
// after the current pluck's attack.
struct PitchTrack {
  unsigned window;
  long attack;
  PitchHandle pitch;
  std::vector<Reading> frames;

  PitchTrack(unsigned windowSize, long attackSamples)
      : window(windowSize),
        attack(attackSamples),
        pitch(new_aubio_pitch("yinfast", windowSize, kHop, NoteDetector::kSampleRate)) {
    if (!pitch) return;
    aubio_pitch_set_unit(pitch.get(), "Hz");
    aubio_pitch_set_tolerance(pitch.get(), static_cast<smpl_t>(kYinTolerance));
    aubio_pitch_set_silence(pitch.get(), -90);
  }

  Reading latest{0, 0};

  void read(fvec_t* hop, fvec_t* out, long hopEnd, std::optional<long> onset) {
    aubio_pitch_do(pitch.get(), hop, out);
    latest = {out->data[0], aubio_pitch_get_confidence(pitch.get())};
    if (!onset || hopEnd - static_cast<long>(window) < *onset + attack) return;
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

  // The median of the first run of confident frames that agree, from frame
  // `from` on; nothing while no run has formed yet.
  std::optional<Run> decide(double minConfidence, std::size_t from = 0) const {
    std::size_t runStart = from;
    for (std::size_t i = from; i < frames.size(); ++i) {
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
        return Run{{median(hz), median(confidence)}, runStart, i};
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

// A YIN of the loose tolerance over a track's window, asked only about a
// run of that track: it keeps the audio of the track's last few frames and
// reads them again, so it costs nothing while no run needs a second look.
struct LooseCheck {
  unsigned window;
  PitchHandle pitch;  // window and hop alike: each call reads one whole window
  VectorHandle input;
  VectorHandle out;
  std::vector<float> recent;              // the last `window` + a run's other frames' hops
  std::optional<std::size_t> checkedRun;  // the first frame of the run asked about
  std::vector<double> readings;           // there, one a frame

  explicit LooseCheck(unsigned windowSize)
      : window(windowSize),
        pitch(new_aubio_pitch("yinfast", windowSize, windowSize, NoteDetector::kSampleRate)),
        input(new_fvec(windowSize)),
        out(new_fvec(1)),
        recent(windowSize + (kStableFrames - 1) * kHop) {
    if (!pitch) return;
    aubio_pitch_set_unit(pitch.get(), "Hz");
    aubio_pitch_set_tolerance(pitch.get(), static_cast<smpl_t>(kLooseYinTolerance));
    aubio_pitch_set_silence(pitch.get(), -90);
  }

  bool ready() const { return pitch && input && out; }

  void keep(const fvec_t* hop) {
    std::copy(recent.begin() + kHop, recent.end(), recent.begin());
    std::copy(hop->data, hop->data + kHop, recent.end() - kHop);
  }

  void forget() { checkedRun.reset(); }

  // What the loose YIN reads in those of the run's frames (the newest of
  // which is `newest`) where it reads `ratio` times the run's pitch.
  std::vector<double> readingsAt(const Run& run, std::size_t newest, double ratio) {
    if (checkedRun != run.first) {
      checkedRun = run.first;
      readings.clear();
      if (newest - run.first >= kStableFrames) return {};
      for (std::size_t frame = run.first; frame <= run.last; ++frame) {
        const auto end = recent.end() - static_cast<long>((newest - frame) * kHop);
        std::copy(end - window, end, input->data);
        aubio_pitch_do(pitch.get(), input.get(), out.get());
        readings.push_back(out->data[0]);
      }
    }
    std::vector<double> found;
    for (double hz : readings) {
      if (hz > 0 && std::abs(midiOfHz(hz) - midiOfHz(ratio * run.reading.hz)) <= kAgreeSemitones) found.push_back(hz);
    }
    return found;
  }
};

}  // namespace

struct NoteDetector::State {
  NoteDetectorSettings settings;
  OnsetHandle onset;
  PitchTrack shortTrack;
  PitchTrack longTrack;
  LooseCheck shortLoose{kShortWindow};
  LooseCheck longLoose{kLongWindow};
  // The short window's frames before this are passed over, and the pitch
  // they read.
  std::size_t shortFrom = 0;
  std::optional<double> passedOverHz;
  VectorHandle hop;
  VectorHandle found;
  VectorHandle pitchOut;
  std::size_t filled = 0;
  long samplesRead = 0;  // hops handed to aubio, in samples
  // The clock: the time of sample 0 of the stream, from the last block.
  double zeroMs = 0;
  std::optional<double> floorDb;  // from the first hop on
  // The stream's last samples.
  std::vector<float> past = std::vector<float>(kPastSamples, 0.0f);
  // The levels of the last hops, by the sample that ends each.
  std::vector<std::pair<long, double>> recentHops;
  // The last note reported, while it rings.
  struct Sounding {
    double hz;
    double peakDb;
    long onset;
    bool revisable;  // its octave may still be put right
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
        shortTrack(kShortWindow, kShortAttackSamples),
        longTrack(kLongWindow, kLongAttackSamples),
        hop(new_fvec(kHop)),
        found(new_fvec(1)),
        pitchOut(new_fvec(1)) {
    if (!onset) return;
    aubio_onset_set_threshold(onset.get(), static_cast<smpl_t>(chosen.onsetThreshold));
    aubio_onset_set_minioi_ms(onset.get(), static_cast<smpl_t>(chosen.minGapMs));
    aubio_onset_set_silence(onset.get(), static_cast<smpl_t>(chosen.gateDb));
  }

  bool ready() const {
    return onset && shortTrack.pitch && longTrack.pitch && shortLoose.ready() && longLoose.ready() && hop && found &&
           pitchOut;
  }

  // Whether the note ringing is a whole multiple (2 to kMostRepeats) of `hz`.
  bool soundingMultiple(double hz) const {
    const double ratio = sounding->hz / hz;
    const double whole = std::round(ratio);
    return whole >= 2 && whole <= kMostRepeats && std::abs(midiOfHz(ratio) - midiOfHz(whole)) < kRelatedSemitones;
  }

  // The note still ringing, or a partial of it.
  bool ringingPart(double hz) const { return sounding && partOf(hz, sounding->hz); }

  double msOf(long sample) const { return zeroMs + 1000.0 * static_cast<double>(sample) / kSampleRate; }

  void startPluck(long at) {
    pluck = at;
    pluckLevelDb = -120;
    pluckFloorDb = floorDb.value_or(-120);
    pluckBeforeDb = -120;
    for (const auto& [end, db] : recentHops) {
      if (end <= at && end > at - kBeforeSamples) pluckBeforeDb = std::max(pluckBeforeDb, db);
      if (end > at) pluckLevelDb = std::max(pluckLevelDb, db);
    }
    clearFrames();
  }

  void endPluck() {
    pluck.reset();
    clearFrames();
  }

  void clearFrames() {
    shortTrack.frames.clear();
    longTrack.frames.clear();
    shortLoose.forget();
    longLoose.forget();
    shortFrom = 0;
    passedOverHz.reset();
  }

  bool audible() const { return audibleAt(pluckLevelDb, pluckFloorDb); }

  // The pitch this hop reads steadily, when one does. Below the short
  // window's reach the long one's is taken, but only under a low note: over
  // a higher string it reads its periods by threes and fours too.
  std::optional<Reading> steadyReading() const {
    const Reading& early = shortTrack.latest;
    if (early.hz >= kShortLowestHz && inRange(early.hz) && early.confidence >= settings.minConfidence) return early;
    const Reading& late = longTrack.latest;
    if (sounding && sounding->hz < kLowRingingHz && late.hz > 0 && late.hz < kShortLowestHz * 1.06 &&
        inRange(late.hz) && late.confidence >= settings.minConfidence)
      return late;
    return std::nullopt;
  }

  // A new pitch read steadily while a note rings, with no onset: the note
  // has changed under the same sound.
  void watchForChange(long hopEnd, double hopDb) {
    // Without a ringing note every note has its onset.
    const auto reading = steadyReading();
    if (!reading || pluck || !sounding) {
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
    // A note played into a ringing one is about as loud; what comes far
    // under it is the ringing string's own tail in the room.
    if (octaveAbove(change, hopEnd)) {
      if (steady.size() >= kReviseFrames && change.confidence >= kReviseConfidence) revise(change, hopEnd, levelDb);
      return;
    }
    if (ringingPart(change.hz) || !audibleAt(levelDb, floorDb.value_or(-120)) ||
        levelDb < sounding->peakDb - kChangeUnderDb) {
      steady.erase(steady.begin());
      steadyDb.erase(steadyDb.begin());
      return;
    }
    // Its window held the new note for the most part from about here.
    const unsigned window = change.hz >= kShortLowestHz ? kShortWindow : kLongWindow;
    const long first = hopEnd - static_cast<long>((kChangeFrames - 1) * kHop);
    announce(change, std::max(0L, first - static_cast<long>(window / 2)), hopEnd, levelDb);
  }

  // Two strings at once are read an octave low at first: a note the short
  // window soon reads steadily an octave higher, without a pluck between,
  // was that octave.
  bool octaveAbove(const Reading& change, long hopEnd) const {
    if (!sounding || !sounding->revisable || hopEnd - sounding->onset > kReviseSamples) return false;
    return std::abs(midiOfHz(change.hz) - midiOfHz(sounding->hz) - 12) < kRelatedSemitones;
  }

  void revise(const Reading& change, long hopEnd, double levelDb) {
    const long onsetAt = sounding->onset;
    announce(change, onsetAt, hopEnd, std::max(levelDb, sounding->peakDb), /*revises=*/true);
  }

  bool audibleAt(double levelDb, double floor) const {
    return levelDb >= settings.gateDb && levelDb >= floor + settings.overFloorDb &&
           levelDb >= playbackDb - settings.playbackMarginDb;
  }

  void report(const Reading& reading, long decidedAt) {
    announce(reading, *pluck, decidedAt, pluckLevelDb);
    endPluck();
  }

  // The string still ringing, heard again without a new pluck, is no note;
  // a change under it shows in watchForChange.
  void reportUnlessRinging(const Reading& reading, long decidedAt) {
    // The onset of a note already heard as a change of pitch may come after it.
    const bool sameNote =
        ringingPart(reading.hz) && std::abs(*pluck - sounding->onset) < kSameNoteMs * kSampleRate / 1000;
    if (!sameNote && (pluckLevelDb >= pluckBeforeDb + kReattackDb || !ringingPart(reading.hz))) {
      report(reading, decidedAt);
    } else {
      endPluck();
    }
  }

  // What is left of the last kRepeatWindow samples of `signal` after
  // taking away themselves `delay` samples before, against what they hold.
  static double leftAfterDelay(const std::vector<float>& signal, double delay) {
    const auto whole = static_cast<std::size_t>(delay);
    const double t = delay - static_cast<double>(whole);
    double left = 0;
    double all = 0;
    for (std::size_t n = signal.size() - kRepeatWindow; n < signal.size(); ++n) {
      const double delayed = signal[n - whole] * (1 - t) + signal[n - whole - 1] * t;
      const double y = signal[n] - delayed;
      left += y * y;
      all += static_cast<double>(signal[n]) * signal[n];
    }
    return all > 0 ? left / all : 2;
  }

  // The pitch read, or the multiple of it that the sound repeats at.
  double truePitch(double hz) const {
    for (int k = kMostRepeats; k >= 2; --k) {
      if (!inRange(hz * k)) continue;
      if (leftAfterDelay(past, kSampleRate / (hz * k)) < kRepeatShare) return hz * k;
    }
    return hz;
  }

  void announce(const Reading& read, long onsetAt, long decidedAt, double levelDb, bool revises = false) {
    const Reading reading{revises ? read.hz : truePitch(read.hz), read.confidence};
    const HeardNote note{.midi = midiOfHz(reading.hz),
                         .hz = reading.hz,
                         .onsetMs = msOf(onsetAt),
                         .decidedMs = msOf(decidedAt),
                         .confidence = reading.confidence,
                         .levelDb = levelDb,
                         .revises = revises};
    // Only a doubtful reading, low enough for two strings to blur it, may be
    // put right; above, a string's own second harmonic outlasts the first.
    const bool revisable = !revises && reading.confidence < kRevisableConfidence && reading.hz < kRevisableHz;
    sounding = Sounding{reading.hz, levelDb, onsetAt, revisable};
    steady.clear();
    steadyDb.clear();
    if (listener) {
      listener(note);
    } else {
      heard.push_back(note);
    }
  }

  bool inRange(double hz) const { return hz >= settings.lowestHz && hz <= settings.highestHz; }

  // Whether most of a short run's frames read at three times its pitch by
  // the loose YIN.
  bool readAtThreePeriods(const Run& run) {
    return 2 * shortLoose.readingsAt(run, shortTrack.frames.size() - 1, 3).size() > kStableFrames;
  }

  // The short window decides notes it can hold; below that, or when it
  // reads nothing steady, the long window decides. The short window's runs
  // under 100 Hz are passed over: a later one may hold the string's pitch
  // while the long window waits.
  void tryDecide(long hopEnd) {
    if (!pluck) return;
    if (!audible()) {
      if (longTrack.spent()) endPluck();
      return;
    }
    if (auto early = shortTrack.decide(settings.minConfidence, shortFrom); early && inRange(early->reading.hz)) {
      if (early->reading.hz < kShortLowestHz) {
        shortFrom = early->last + 1;
      } else if (shortTrack.frames.size() >= kUnclearFrames || !readAtThreePeriods(*early)) {
        reportUnlessRinging(early->reading, hopEnd);
        return;
      } else {
        shortFrom = early->last + 1;
        passedOverHz = early->reading.hz;
      }
    }
    if (auto late = longTrack.decide(settings.minConfidence); late && inRange(late->reading.hz)) {
      Reading reading = late->reading;
      const bool passedOver =
          passedOverHz && std::abs(midiOfHz(reading.hz) - midiOfHz(*passedOverHz)) <= kAgreeSemitones;
      const bool unsure = reading.hz < kShortLowestHz && reading.confidence < 1 - kYinTolerance &&
                          longLoose.readingsAt(*late, longTrack.frames.size() - 1, 1).size() < kStableFrames;
      if ((passedOver || unsure) && longTrack.frames.size() < kUnclearFrames) return;
      // A low reading whose period holds whole periods of the string still
      // ringing is the two strings' common period, no note of its own: the
      // short window is waited for.
      if (reading.hz < kShortLowestHz && sounding && soundingMultiple(reading.hz)) {
        if (longTrack.frames.size() >= kUnclearFrames) endPluck();
        return;
      }
      const auto thrice = longLoose.readingsAt(*late, longTrack.frames.size() - 1, 3);
      if (auto multiple = shortTrack.multipleOf(reading.hz); multiple && *multiple >= kShortLowestHz) {
        reading.hz = *multiple;
      } else if (2 * thrice.size() > kStableFrames) {
        reading.hz = median(thrice);
      }
      reportUnlessRinging(reading, hopEnd);
      return;
    }
    if (longTrack.spent()) endPluck();
  }

  void process() {
    const long hopEnd = samplesRead + kHop;
    const double hopDb = engine::dbfsOf(std::span<const float>(hop->data, kHop));
    aubio_onset_do(onset.get(), hop.get(), found.get());
    if (found->data[0] != 0) startPluck(static_cast<long>(aubio_onset_get_last(onset.get())));
    // A pluck soon after an onset of noise falls in the onsets' least gap:
    // a sound that rises far above the pluck's own begins anew.
    if (pluck && hopDb > pluckLevelDb + kRestartRiseDb) startPluck(samplesRead);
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
    std::copy(past.begin() + kHop, past.end(), past.begin());
    std::copy_n(hop->data, kHop, past.end() - kHop);
    recentHops.push_back({hopEnd, hopDb});
    if (recentHops.size() > kHopsKept) recentHops.erase(recentHops.begin());
    shortTrack.read(hop.get(), pitchOut.get(), hopEnd, pluck);
    longTrack.read(hop.get(), pitchOut.get(), hopEnd, pluck);
    shortLoose.keep(hop.get());
    longLoose.keep(hop.get());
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
