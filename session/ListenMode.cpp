/*
 * Turns microphone blocks into judged notes and shows the outcome on the fretboard and in the
 * app's record. A block goes to the echo estimator, then to the detector, which calls back into
 * onNote; there the run judges the note. Whether a run is live is kept in the app's record, not
 * here, so notes that arrive after a stop are dropped. A hook may start the next run while the
 * detector is still working, which `feeding_` guards.
 */
#include "session/ListenMode.h"

#include <algorithm>
#include <cmath>

#include "catalogue/Instrument.h"
#include "engine/audio/Decibels.h"

namespace nimbrel {

ListenMode::ListenMode(AppState& app, Fretboard& fretboard, Hooks hooks)
    : app_(app), fretboard_(fretboard), hooks_(std::move(hooks)) {}

ListenMode::~ListenMode() {
  // The audio callbacks capture `this`, so both are ended before the members they use are
  // destroyed.
  if (app_.engine.audio().listening()) app_.engine.audio().stopListening();
  app_.engine.audio().stopHearingPlayback();
}

namespace {

constexpr int kHighestFret = 22;

// The notes the instrument can sound: from its lowest open string to the
// top of the neck over its highest. Without one, an octave either side of
// the position.
engine::listen::NoteRange rangeOf(Instrument instrument, const std::vector<int>& expected) {
  // The empty case needs a non-empty `expected`, which start() ensures: 60 to 72 gives 48 to 84.
  // Otherwise every string is compared, so their order does not matter; open strings from 40 to 64
  // give 40 to 86.
  const auto strings = factsOf(instrument).strings;
  if (strings.empty()) {
    const auto [lowest, highest] = std::minmax_element(expected.begin(), expected.end());
    return {.lowestMidi = *lowest - 12, .highestMidi = *highest + 12};
  }
  int lowest = strings.front().soundingPitch;
  int highest = lowest;
  for (const OpenString& string : strings) {
    lowest = std::min(lowest, string.soundingPitch);
    highest = std::max(highest, string.soundingPitch);
  }
  return {.lowestMidi = lowest, .highestMidi = highest + kHighestFret};
}

}  // namespace

ListenMode::Start ListenMode::start(std::vector<int> expected) {
  if (expected.empty()) return Start::NothingToHear;
  // Every run hears afresh: no note half-decided in the last one carries over.
  if (!feeding_) detector_ = std::make_unique<engine::listen::NoteDetector>(rangeOf(app_.SelectedInstrument, expected));
  if (!detector_->ready()) {
    detector_.reset();
    return Start::NoDetector;
  }
  detector_->setListener([this](const engine::listen::HeardNote& note) { onNote(note); });
  auto& audio = app_.engine.audio();
  if (!audio.startListening([this](std::span<const float> mono, double startMs) { hearBlock(mono, startMs); })) {
    return Start::NoMicrophone;
  }
  // The estimator is made together with a new detector, before the callbacks that use it
  // unchecked. A run started from inside a feed keeps both, with the callbacks already set.
  if (!feeding_) {
    echo_ = std::make_unique<engine::listen::PlaybackEcho>(engine::listen::NoteDetector::kSampleRate);
    detector_->setEchoEstimate(
        [this](double windowEndMs, std::span<float> magnitudes) { echo_->echoMagnitudes(windowEndMs, magnitudes); });
    detector_->setPlayedSound(
        [this](double windowEndMs, std::span<float> magnitudes) { echo_->playedMagnitudes(windowEndMs, magnitudes); });
  }
  audio.startHearingPlayback([this](std::span<const float> mono, double startMs) {
    if (echo_) echo_->hearPlayback(mono, startMs);
  });
  fretboard_.clearListenMarks();
  run_.emplace(std::move(expected), app_.engine.scheduler().nowMs());
  detector_->expect(run_->upcoming(), run_->lastHeard());
  lastHeardMs_.reset();
  app_.listening = ListeningRecord{.active = true, .expected = run_->expected()};
  showNext();
  return Start::Listening;
}

void ListenMode::stop() {
  auto& audio = app_.engine.audio();
  if (audio.listening()) audio.stopListening();
  audio.stopHearingPlayback();
  // `run_` stays in place; clearing this flag is what makes active() false and onNote ignore
  // further notes.
  app_.listening.active = false;
  fretboard_.clearListenMarks();
}

ListenMode::Hearing ListenMode::hearing() const {
  if (!active() || !detector_) return {};
  return {.levelDb = app_.engine.audio().inputLevelDb(), .midi = detector_->pitchNow()};
}

void ListenMode::hearBlock(std::span<const float> mono, double startMs) {
  if (!detector_ || !run_) return;
  // Blocks of digital silence are what a microphone the app may not use
  // delivers: they are no sound heard.
  if (engine::dbfsOf(mono) > engine::kSilenceDbfs) lastHeardMs_ = app_.engine.scheduler().nowMs();
  // The estimator gets the block first, so that estimates the detector asks for during the feed
  // can take it into account.
  if (echo_) echo_->hearMicrophone(mono, startMs);
  feeding_ = true;
  detector_->feed(mono, startMs);
  feeding_ = false;
}

void ListenMode::onNote(const engine::listen::HeardNote& note) {
  if (!run_ || !app_.listening.active) return;
  // Taken before hear(), which may move the run on. The sizes below then show what this one note
  // changed.
  const std::optional<int> waited = run_->next();
  const std::size_t wrongBefore = run_->wrong().size();
  const std::size_t missedBefore = run_->missed().size();
  const std::size_t heardBefore = run_->heard().size();
  run_->hear(note.midi, note.onsetMs);
  detector_->expect(run_->upcoming(), run_->lastHeard());
  const auto& wrong = run_->wrong();
  for (std::size_t i = wrongBefore; i < wrong.size(); ++i) fretboard_.flashWrong(wrong[i].midi, waited);
  const auto& missed = run_->missed();
  // One note can add several entries: waiting on 48 in 48, 50, 52, 50, 48, hearing 50 changes
  // nothing yet, then 52 marks 48 missed and both 50 and 52 heard.
  for (std::size_t i = missedBefore; i < missed.size(); ++i) fretboard_.markMissed(missed[i]);
  const auto& heard = run_->heard();
  for (std::size_t i = heardBefore; i < heard.size(); ++i) fretboard_.markHeard(heard[i]);
  if (wrong.size() == wrongBefore && missed.size() == missedBefore && heard.size() == heardBefore) return;
  record();
  if (run_->finished()) {
    // A finished run has a result because it ends on a right note. The local copy stays valid if a
    // hook starts a new run, which replaces the record.
    const ListenResult result = *run_->result();
    app_.listening.result = result;
    app_.engine.audio().stopListening();
    app_.engine.audio().stopHearingPlayback();
    app_.listening.active = false;
    fretboard_.clearListenMarks(/*keepHeard=*/true);
    if (hooks_.changed) hooks_.changed();
    if (hooks_.finished) hooks_.finished(result);
    return;
  }
  showNext();
  if (hooks_.changed) hooks_.changed();
}

void ListenMode::showNext() {
  if (const auto next = run_ ? run_->next() : std::nullopt) fretboard_.markNext(*next);
}

void ListenMode::record() {
  auto& at = app_.listening.heardAtMs;
  // Earlier times are kept and only new notes get one. It is the time of the decision, not the
  // onset, so the two notes of a followed skip are stamped together.
  at.resize(std::min(at.size(), run_->heard().size()));
  while (at.size() < run_->heard().size()) at.push_back(app_.engine.scheduler().nowMs());
  app_.listening.heard = run_->heard();
  app_.listening.wrong = run_->wrong();
  app_.listening.missed = run_->missed();
}

}  // namespace nimbrel
