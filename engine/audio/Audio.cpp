/*
 * Passes the app's sound calls on to two objects it owns: a session, which reaches the backend,
 * and a microphone, which works without one. Loading a stream gives a handle made of the session,
 * an id and the file, and later calls turn that handle back into the id. The engine's clock enters
 * through advanceTo and drives both sides. Calls that go straight to the backend check for null
 * first, since an Audio may be built without one.
 */
#include "engine/audio/Audio.h"

#include <utility>

#include "engine/audio/AudioSession.h"
#include "engine/audio/Microphone.h"

namespace engine {

// The session is shared so that stream handles can refer to it and notice when it is gone; the
// microphone has no other owner.
Audio::Audio(std::unique_ptr<AudioBackend> backend)
    : session_(std::make_shared<AudioSession>(std::move(backend))), microphone_(std::make_unique<Microphone>()) {}

// Defaulted here because the header only forward-declares Microphone, and unique_ptr needs the
// complete type to delete it.
Audio::~Audio() = default;

std::optional<AudioStream> Audio::loadStream(const std::filesystem::path& file) {
  const std::optional<int> id = session_->loadStream(file);
  if (!id) {
    return std::nullopt;
  }
  return AudioStream{session_, *id, file};
}

bool Audio::play(const AudioStream& stream, int channel, int loops) {
  // An id means something only within the session that issued it. A handle whose session is gone
  // locks to null, which never equals session_, so it is refused too.
  if (stream.session_.lock() != session_) {
    return false;
  }
  return session_->play(stream.id_, channel, loops);
}

void Audio::pause(int channel) { session_->pause(channel); }

void Audio::resume(int channel) { session_->resume(channel); }

void Audio::stop(int channel) { session_->stop(channel); }

void Audio::holdAll() {
  microphone_->stop();
  session_->holdAll();
}

void Audio::resumeHeld() { session_->resumeHeld(); }

ChannelState Audio::state(int channel) const { return session_->state(channel); }

std::optional<std::string> Audio::fileOn(int channel) const { return session_->fileOn(channel); }

// Unlike play, this compares no sessions: the handle is reset whichever Audio it came from.
void Audio::release(AudioStream& stream) { stream.reset(); }

void Audio::setTempo(int channel, double ratio) { session_->setTempo(channel, ratio); }

double Audio::tempo(int channel) const { return session_->tempo(channel); }

std::optional<double> Audio::streamSeconds(int channel) const { return session_->streamSeconds(channel); }

std::optional<double> Audio::lengthSeconds(const AudioStream& stream) const {
  if (stream.session_.lock() != session_) return std::nullopt;
  return session_->streamLength(stream.id_);
}

bool Audio::startMetronome(const MetronomeBeats& beats) { return session_->startMetronome(beats); }

void Audio::stopMetronome() { session_->stopMetronome(); }

bool Audio::metronomeOn() const { return session_->metronomeOn(); }

std::optional<VoiceId> Audio::playSample(const std::filesystem::path& file, double gainDb, double pan) {
  return session_->playSample(file, gainDb, pan);
}

void Audio::stopVoice(VoiceId voice) { session_->stopVoice(voice); }

bool Audio::sounding(VoiceId voice) const { return session_->sounding(voice); }

std::vector<VoiceRecord> Audio::voices() const { return session_->voices(); }

void Audio::setClock(std::function<double()> nowMs) { session_->setClock(std::move(nowMs)); }

void Audio::advanceTo(Micros now) {
  // Without a backend the microphone still has to advance, so that listening keeps working.
  if (AudioBackend* backend = session_->backend()) backend->advanceTo(now);
  microphone_->advanceTo(now);
}

bool Audio::startRecording(const std::filesystem::path& file) {
  AudioBackend* backend = session_->backend();
  return backend && backend->startRecording(file);
}

double Audio::outputLevelDb() const {
  const AudioBackend* backend = session_->backend();
  // No backend reads the same as silence.
  return backend ? backend->outputLevelDb() : -120;
}

void Audio::stopRecording() {
  if (AudioBackend* backend = session_->backend()) backend->stopRecording();
}

bool Audio::startHearingPlayback(std::function<void(std::span<const float> mono, double startMs)> onBlock) {
  AudioBackend* backend = session_->backend();
  return backend && backend->startHearingPlayback(std::move(onBlock));
}

void Audio::stopHearingPlayback() {
  if (AudioBackend* backend = session_->backend()) backend->stopHearingPlayback();
}

bool Audio::startListening(std::function<void(std::span<const float> mono, double startMs)> onBlock) {
  return microphone_->start(std::move(onBlock));
}

void Audio::stopListening() { microphone_->stop(); }

bool Audio::listening() const { return microphone_->listening(); }

double Audio::inputLevelDb() const { return microphone_->levelDb(); }

void Audio::useMicrophone(std::unique_ptr<MicrophoneInput> input) { microphone_->useInput(std::move(input)); }

// An empty result means the file was accepted, so testing it like a success flag reads backwards.
std::optional<std::string> Audio::listenToFile(const std::filesystem::path& file) {
  return microphone_->listenTo(file);
}

void Audio::stopListeningToFile() { microphone_->stopFile(); }

}  // namespace engine
