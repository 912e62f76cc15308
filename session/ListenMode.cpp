#include "session/ListenMode.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Decibels.h"

namespace nimbrel {

ListenMode::ListenMode(AppState& app, Fretboard& fretboard, Hooks hooks)
    : app_(app), fretboard_(fretboard), hooks_(std::move(hooks)) {}

ListenMode::~ListenMode() {
  if (app_.engine.audio().listening()) app_.engine.audio().stopListening();
}

ListenMode::Start ListenMode::start(std::vector<int> expected) {
  if (expected.empty()) return Start::NothingToHear;
  // Every run hears afresh: no note half-decided in the last one carries over.
  if (!feeding_) detector_ = std::make_unique<listen::NoteDetector>();
  bleed_ = SpeakerBleed{};
  if (!detector_->ready()) {
    detector_.reset();
    return Start::NoDetector;
  }
  detector_->setListener([this](const listen::HeardNote& note) { onNote(note); });
  auto& audio = app_.engine.audio();
  if (!audio.startListening([this](std::span<const float> mono, double startMs) { hearBlock(mono, startMs); })) {
    return Start::NoMicrophone;
  }
  fretboard_.clearListenMarks();
  run_.emplace(std::move(expected), app_.engine.scheduler().nowMs());
  lastHeardMs_.reset();
  pitchNow_.reset();
  app_.listening = ListeningRecord{.active = true, .expected = run_->expected()};
  showNext();
  return Start::Listening;
}

void ListenMode::stop() {
  auto& audio = app_.engine.audio();
  if (audio.listening()) audio.stopListening();
  app_.listening.active = false;
  fretboard_.clearListenMarks();
}

void ListenMode::hearBlock(std::span<const float> mono, double startMs) {
  if (!detector_ || !run_) return;
  // Blocks of digital silence are what a microphone the app may not use
  // delivers: they are no sound heard.
  const double levelDb = blockLevelDb(mono);
  if (levelDb > engine::kSilenceDbfs) lastHeardMs_ = app_.engine.scheduler().nowMs();
  // The speakers are heard too: notes no louder than what plays are theirs.
  const double blockMs = 1000.0 * static_cast<double>(mono.size()) / listen::NoteDetector::kSampleRate;
  detector_->setPlaybackLevelDb(bleed_.heardDb(levelDb, app_.engine.audio().outputLevelDb(), blockMs));
  feeding_ = true;
  detector_->feed(mono, startMs);
  feeding_ = false;
}

ListenMode::Hearing ListenMode::hearing() const {
  if (!active()) return {};
  return {.levelDb = app_.engine.audio().inputLevelDb(), .midi = pitchNow_};
}

void ListenMode::onNote(const listen::HeardNote& note) {
  if (!run_ || !app_.listening.active) return;
  pitchNow_ = note.midi;
  const int midi = static_cast<int>(std::lround(note.midi));
  if (note.revises) {
    // The marks follow the run as it now stands.
    run_->revise(note.hz, midi, note.onsetMs);
    fretboard_.clearListenMarks();
    for (int heard : run_->heard()) fretboard_.markHeard(heard);
  } else {
    const std::optional<int> waited = run_->next();
    switch (run_->hear(note.hz, midi, note.onsetMs)) {
      case ListenRun::Verdict::Right: fretboard_.markHeard(*waited); break;
      case ListenRun::Verdict::Wrong: fretboard_.flashWrong(midi, waited); break;
      case ListenRun::Verdict::Repeat:
      case ListenRun::Verdict::Over: return;
    }
  }
  record();
  if (run_->finished()) {
    const ListenResult result = *run_->result();
    app_.listening.result = result;
    app_.engine.audio().stopListening();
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
  at.resize(std::min(at.size(), run_->heard().size()));
  while (at.size() < run_->heard().size()) at.push_back(app_.engine.scheduler().nowMs());
  app_.listening.heard = run_->heard();
  app_.listening.wrong = run_->wrong();
}

}  // namespace nimbrel
