#include "engine/listen/NoteDetector.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/Decibels.h"
#include "engine/listen/ExpectedRise.h"
#include "engine/listen/NoiseFloor.h"
#include "engine/listen/NoteAttack.h"
#include "engine/listen/NoteSalience.h"
#include "engine/listen/Onsets.h"
#include "engine/listen/Spectrum.h"
#include "engine/listen/SpectrumHistory.h"

namespace engine::listen {
namespace {

constexpr double kHopsPerSecond = static_cast<double>(NoteDetector::kSampleRate) / NoteDetector::kHop;
constexpr std::size_t kHistoryHops = 24;
// What rang before a note is taken away a little louder than it was (its
// beating and the room make it waver), the app's own sound twice as loud
// as estimated, and the room's noise well over its usual level.
constexpr float kRingingMargin = 1.25f;
constexpr float kEchoMargin = 2.0f;
constexpr float kNoiseMargin = 3.0f;
constexpr std::size_t kBeforeFrames = 2;
// A second start this soon after the last one is the same note.
constexpr double kSameAttackMs = 60;
constexpr double kNewRiseShare = 0.3;
constexpr long kSameNoteSamples = NoteDetector::kSampleRate / 10;
constexpr double kLeastSalience = 1e-4;
constexpr long kPitchNowHops = 4;
constexpr double kOwnSoundShare = 0.1;

}  // namespace

struct NoteDetector::State {
  NoteRange range;
  Spectrum shortSpectrum{Onsets::kWindow, kSampleRate};
  int window;
  Spectrum longSpectrum;
  ExpectedRise rises;
  Onsets onsets{kHopsPerSecond};
  NoiseFloor floor{kHopsPerSecond};
  SpectrumHistory history{kHistoryHops};
  std::vector<float> past;
  std::vector<float> hop = std::vector<float>(kHop, 0.0f);
  std::size_t filled = 0;
  long samplesRead = 0;
  double zeroMs = 0;  // the time of sample 0, from the last block
  std::vector<float> echo;
  std::vector<float> clean;
  std::vector<float> attackEcho;  // the most of the echo at each bin since the attack began
  std::vector<float> played;
  EchoEstimate playedSound;
  std::optional<NoteAttack> attack;
  double attackPeakDb = -120;
  double attackRise = 0;
  std::optional<long> lastOnsetSample;  // of the note last heard
  std::vector<int> likely;              // what may be played next, the note just heard last
  std::vector<int> upcoming;            // the same without the note just heard
  std::optional<int> justHeard;
  EchoEstimate echoEstimate;
  std::optional<double> pitchNow;
  Listener listener;
  std::vector<HeardNote> heard;

  explicit State(NoteRange chosen)
      : range(chosen),
        window(chosen.lowestMidi < kLowestForShortWindow ? kLongWindow : kShortWindow),
        longSpectrum(window, kSampleRate),
        rises(window / kHop),
        past(static_cast<std::size_t>(window), 0.0f),
        echo(static_cast<std::size_t>(window / 2 + 1), 0.0f),
        clean(static_cast<std::size_t>(window / 2 + 1), 0.0f),
        attackEcho(static_cast<std::size_t>(window / 2 + 1), 0.0f),
        played(static_cast<std::size_t>(window / 2 + 1), 0.0f) {}

  [[nodiscard]] bool ready() const { return shortSpectrum.ready() && longSpectrum.ready(); }
  [[nodiscard]] double msOf(long sample) const { return zeroMs + 1000.0 * static_cast<double>(sample) / kSampleRate; }
  [[nodiscard]] double ageMs(long hopEnd) const {
    return 1000.0 * static_cast<double>(hopEnd - attack->onsetSample()) / kSampleRate;
  }
  [[nodiscard]] Magnitudes magnitudes(const std::vector<float>& bins) const { return {bins, longSpectrum.binHz()}; }

  void startAttack(long onsetSample, NoteAttack::Start start, long hopEnd, double rise,
                   std::optional<int> risen = std::nullopt) {
    // A start soon after the last one, or a small one while a note is read
    // (a ringing string's flicker), is part of the note being read.
    // An onset always takes over from a rise, which may have been the
    // first of its partials, and so does a later rise.
    const bool overRise = attack && attack->start() == NoteAttack::Start::Rise &&
                          (start == NoteAttack::Start::Attack || ageMs(hopEnd) >= kSameAttackMs);
    if (attack && !overRise && (ageMs(hopEnd) < kSameAttackMs || rise < kNewRiseShare * attackRise)) return;
    // The onset of a note already heard (by its rise, before the onset
    // was known) is that note.
    if (lastOnsetSample && std::abs(onsetSample - *lastOnsetSample) < kSameNoteSamples) return;
    dropAttack();
    attackRise = rise;
    const auto before = history.before(onsetSample, kBeforeFrames);
    attack.emplace(onsetSample, peaksOf({before, longSpectrum.binHz()}), start, 1000.0 * window / kSampleRate, risen);
    attackPeakDb = -120;
    std::fill(attackEcho.begin(), attackEcho.end(), 0.0f);
  }

  // A note none expected whose series the app's own sound (as the
  // microphone hears it, the most of it since the attack began) holds a
  // good share of: a click of the metronome, a note of the backing track.
  // Until the echo is known, any while the app sounds: its clicks and
  // chords in the microphone read as notes of every kind, and which are
  // heard is not known yet.
  [[nodiscard]] bool isOwnSound(const PitchReading& reading, long hopEnd) {
    if (std::find(likely.begin(), likely.end(), reading.note()) != likely.end()) return false;
    const double hz = hzOfMidi(reading.midi);
    if (salienceAt(peaksOf(magnitudes(attackEcho)), hz) >= kOwnSoundShare * reading.salience) return true;
    if (!playedSound) return false;
    playedSound(msOf(hopEnd), played);
    const auto loudest = strongestPitch(peaksOf(magnitudes(played)), range.lowestMidi, range.highestMidi);
    return loudest && loudest->salience >= kLeastSalience;
  }

  // The note being read, undecided, is given up.
  void dropAttack() {
    if (attack && attack->risen()) rises.forget(*attack->risen());
    attack.reset();
  }

  void announce(const PitchReading& reading, long hopEnd) {
    const HeardNote note{.midi = reading.note(),
                         .cents = reading.cents(),
                         .hz = hzOfMidi(reading.midi),
                         .onsetMs = msOf(attack->onsetSample()),
                         .decidedMs = msOf(hopEnd),
                         .levelDb = attackPeakDb,
                         .slurred = attack->start() == NoteAttack::Start::Rise};
    rises.heard(reading.note());
    lastOnsetSample = attack->onsetSample();
    attack.reset();
    if (listener) {
      listener(note);
    } else {
      heard.push_back(note);
    }
  }

  void process() {
    const long hopEnd = samplesRead + kHop;
    samplesRead = hopEnd;
    std::copy(past.begin() + kHop, past.end(), past.begin());
    std::copy(hop.begin(), hop.end(), past.end() - kHop);
    const double hopDb = dbfsOf(std::span<const float>(hop));

    const bool onset = onsets.hop(shortSpectrum.of(past));
    const auto whole = longSpectrum.of(past);
    if (echoEstimate) {
      echoEstimate(msOf(hopEnd), echo);
    }
    // Until the window is full its zeros are no room's noise.
    if (hopEnd >= window) floor.update(whole);
    const auto noise = floor.bins();
    for (std::size_t k = 0; k < clean.size(); ++k) {
      clean[k] = std::max(0.0f, whole[k] - kEchoMargin * echo[k] - kNoiseMargin * (noise.empty() ? 0.0f : noise[k]));
    }
    history.push(hopEnd, whole);

    const auto cleanPeaks = peaksOf(magnitudes(clean));
    // What sounds now is for the eye: a few readings a second are plenty.
    if (hopEnd % (kPitchNowHops * kHop) == 0) {
      const auto now = strongestPitch(cleanPeaks, range.lowestMidi, range.highestMidi);
      pitchNow = now && now->salience >= kLeastSalience ? std::optional<double>(now->midi) : std::nullopt;
    }

    // Until the room has been heard for a moment, nothing is known to be new.
    if (!floor.settled()) return;
    if (onset)
      startAttack(hopEnd - onsets.onsetHopsAgo() * kHop - Onsets::kWindow / 2, NoteAttack::Start::Attack, hopEnd,
                  onsets.onsetRise());
    const bool free = !attack || (attack->start() == NoteAttack::Start::Rise && ageMs(hopEnd) >= kSameAttackMs);
    if (const auto rose = rises.hop(cleanPeaks, {noise, longSpectrum.binHz()}, upcoming, free)) {
      startAttack(hopEnd - static_cast<long>(rose->hopsAgo) * kHop - window / 2, NoteAttack::Start::Rise, hopEnd, 0,
                  rose->midi);
    }
    if (!attack) return;

    attackPeakDb = std::max(attackPeakDb, hopDb);
    for (std::size_t k = 0; k < echo.size(); ++k) attackEcho[k] = std::max(attackEcho[k], echo[k]);
    const double age = ageMs(hopEnd);
    const auto freshPeaks = newPeaks(cleanPeaks, attack->before(), kRingingMargin);
    const std::optional<int> waited = upcoming.empty() ? std::nullopt : std::optional<int>(upcoming.front());
    const auto decided =
        attack->read(freshPeaks, cleanPeaks, age, waited, likely, justHeard, range.lowestMidi, range.highestMidi);
    if (decided && isOwnSound(*decided, hopEnd)) {
      dropAttack();
    } else if (decided) {
      announce(*decided, hopEnd);
    } else if (attack->expired(age)) {
      dropAttack();
    }
  }
};

NoteDetector::NoteDetector(NoteRange range) : state_(std::make_unique<State>(range)) {}
NoteDetector::~NoteDetector() = default;

bool NoteDetector::ready() const { return state_->ready(); }

int NoteDetector::window() const { return state_->window; }

void NoteDetector::feed(std::span<const float> mono, double startMs) {
  State& s = *state_;
  if (!s.ready()) return;
  const long firstSample = s.samplesRead + static_cast<long>(s.filled);
  s.zeroMs = startMs - 1000.0 * static_cast<double>(firstSample) / kSampleRate;
  for (float sample : mono) {
    s.hop[s.filled++] = sample;
    if (s.filled == kHop) {
      s.process();
      s.filled = 0;
    }
  }
}

void NoteDetector::setListener(Listener listener) { state_->listener = std::move(listener); }

std::vector<HeardNote> NoteDetector::take() { return std::exchange(state_->heard, {}); }

void NoteDetector::expect(std::vector<int> next, std::optional<int> justHeard) {
  state_->upcoming = next;
  state_->justHeard = justHeard;
  state_->likely = std::move(next);
  if (justHeard) state_->likely.push_back(*justHeard);
}

void NoteDetector::setEchoEstimate(EchoEstimate estimate) { state_->echoEstimate = std::move(estimate); }

void NoteDetector::setPlayedSound(EchoEstimate played) { state_->playedSound = std::move(played); }

std::optional<double> NoteDetector::pitchNow() const { return state_->pitchNow; }

}  // namespace engine::listen
