/*
 * Keeps the books on channels, samples and the metronome while passing requests on to the backend.
 * Each successful play or sample appends an entry to voices_ that stays there for good, and a
 * channel finds its entry by index. Calls that start, pause, resume or stop a channel or sample
 * run noteEnded before reading its state, so what ran out by itself counts as Ended first; const
 * queries about that state ask the backend on the spot. During a hold, held_ and heldSamples_ list
 * what resumeHeld will set going again.
 */
#include "engine/audio/AudioSession.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {
bool live(VoiceState state) { return state == VoiceState::Playing || state == VoiceState::Paused; }
VoiceState voiceStateOf(ChannelState state) {
  return state == ChannelState::Playing ? VoiceState::Playing : VoiceState::Paused;
}
}  // namespace

AudioSession::AudioSession(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}

AudioSession::~AudioSession() {
  // Either stop erases the channel or the noteEnded inside it already has, so the map shrinks on
  // each pass. Channels go first, before the streams they play.
  while (!channels_.empty()) {
    stop(channels_.begin()->first);
  }
  while (!streams_.empty()) {
    release(streams_.begin()->first);
  }
}

std::optional<int> AudioSession::loadStream(const std::filesystem::path& file) {
  // Without a backend streams_ stays empty, so play fails at its stream check and no channel or
  // voice ever exists; that is why the calls on them use backend_ unguarded.
  if (!backend_) {
    return std::nullopt;
  }
  const std::optional<int> stream = backend_->loadStream(file);
  if (stream) {
    streams_[*stream] = file;
  }
  return stream;
}

bool AudioSession::play(int stream, int channel, int loops) {
  // Needed before the channel is replaced: a previous play that ran out by itself leaves channels_
  // here as Ended, and would otherwise be marked Stopped below.
  noteEnded();
  if (!streams_.contains(stream)) {
    return false;
  }
  if (backend_->play(stream, channel, loops)) {
    if (const auto found = channels_.find(channel); found != channels_.end()) {
      voices_[found->second.voice].record.state = VoiceState::Stopped;
    }
    const double now = clock_ ? clock_() : 0.0;
    voices_.push_back({{streams_.at(stream).filename().string(), now, VoiceState::Playing}, channel, 0});
    channels_[channel] = Channel{stream, ChannelState::Playing, voices_.size() - 1};
    // The backend has already started the stream, so during a hold it is paused at once and noted
    // for resumeHeld under its new stream.
    if (holding_) hold(channel);
    return true;
  }
  // A backend may have halted what the channel played before failing, so
  // the channel counts as stopped either way.
  stop(channel);
  return false;
}

void AudioSession::setState(int channel, ChannelState state) {
  Channel& playing = channels_.at(channel);
  playing.state = state;
  voices_[playing.voice].record.state = voiceStateOf(state);
}

void AudioSession::pause(int channel) {
  noteEnded();
  held_.erase(channel);
  const auto found = channels_.find(channel);
  if (found != channels_.end() && found->second.state == ChannelState::Playing) {
    backend_->pause(channel);
    setState(channel, ChannelState::Paused);
  }
}

void AudioSession::resume(int channel) {
  noteEnded();
  const auto found = channels_.find(channel);
  if (found == channels_.end()) return;
  // During a hold this only leaves a note; even a channel paused before the hold will then start
  // at resumeHeld.
  if (holding_) {
    held_[channel] = found->second.stream;
    return;
  }
  if (found->second.state == ChannelState::Paused) {
    backend_->resume(channel);
    setState(channel, ChannelState::Playing);
  }
}

void AudioSession::stop(int channel) {
  noteEnded();
  held_.erase(channel);
  const auto found = channels_.find(channel);
  if (found != channels_.end()) {
    voices_[found->second.voice].record.state = VoiceState::Stopped;
    channels_.erase(found);
    backend_->stop(channel);
  }
}

void AudioSession::release(int stream) {
  if (!streams_.contains(stream)) {
    return;
  }
  for (auto it = channels_.begin(); it != channels_.end();) {
    const int channel = it->first;
    const bool playsThisStream = it->second.stream == stream;
    ++it;
    if (playsThisStream) {
      stop(channel);
    }
  }
  backend_->release(stream);
  streams_.erase(stream);
}

std::optional<VoiceId> AudioSession::playSample(const std::filesystem::path& file, double gainDb, double pan) {
  noteEnded();
  if (!backend_) return std::nullopt;
  const std::optional<int> voice = backend_->playSample(file, gainDb, pan);
  if (!voice) return std::nullopt;
  const double now = clock_ ? clock_() : 0.0;
  voices_.push_back({{file.filename().string(), now, VoiceState::Playing}, std::nullopt, *voice});
  if (holding_) {
    backend_->pauseVoice(*voice);
    voices_.back().record.state = VoiceState::Paused;
    heldSamples_.insert(voices_.size() - 1);
  }
  // Channel plays use up ids too: after one play, the first sample lands at index 1 and gets id 2,
  // which indexOf turns back into 1. Id 0 names no voice.
  return VoiceId(static_cast<std::uint32_t>(voices_.size()));
}

std::optional<std::size_t> AudioSession::indexOf(VoiceId voice) const {
  if (voice.value() == 0 || voice.value() > voices_.size()) return std::nullopt;
  return voice.value() - 1;
}

void AudioSession::stopVoice(VoiceId voice) {
  noteEnded();
  const auto index = indexOf(voice);
  if (!index) return;
  Started& started = voices_[*index];
  if (!live(started.record.state)) return;
  // A live entry is still the one its channel points to, since play marks a replaced entry
  // Stopped, so this cannot halt a later play on the same channel.
  if (started.channel) {
    stop(*started.channel);
    return;
  }
  heldSamples_.erase(*index);
  backend_->stopVoice(started.backendVoice);
  started.record.state = VoiceState::Stopped;
}

bool AudioSession::hasEnded(const Started& started) const {
  // The backend answers for what the channel plays now, so a finished entry must not ask: it would
  // get the answer meant for a later play.
  if (!live(started.record.state)) return false;
  return started.channel ? backend_->channelEnded(*started.channel) : backend_->voiceEnded(started.backendVoice);
}

bool AudioSession::sounding(VoiceId voice) const {
  const auto index = indexOf(voice);
  return index && voices_[*index].record.state == VoiceState::Playing && !hasEnded(voices_[*index]);
}

std::vector<VoiceRecord> AudioSession::voices() const {
  std::vector<VoiceRecord> records;
  records.reserve(voices_.size());
  for (const Started& started : voices_) {
    records.push_back(started.record);
    if (hasEnded(started)) records.back().state = VoiceState::Ended;
  }
  return records;
}

void AudioSession::noteEnded() {
  for (auto it = channels_.begin(); it != channels_.end();) {
    Started& started = voices_[it->second.voice];
    if (backend_->channelEnded(it->first)) {
      started.record.state = VoiceState::Ended;
      held_.erase(it->first);
      it = channels_.erase(it);
    } else {
      ++it;
    }
  }
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    if (!voices_[i].channel && hasEnded(voices_[i])) {
      voices_[i].record.state = VoiceState::Ended;
      heldSamples_.erase(i);
    }
  }
}

void AudioSession::hold(int channel) {
  const auto found = channels_.find(channel);
  if (found == channels_.end()) return;
  if (found->second.state == ChannelState::Playing) {
    backend_->pause(channel);
    setState(channel, ChannelState::Paused);
  }
  held_[channel] = found->second.stream;
}

void AudioSession::holdAll() {
  if (holding_) return;
  noteEnded();
  holding_ = true;
  if (metronomeOn_) backend_->holdMetronome(true);
  for (const auto& [channel, playing] : channels_) {
    // A channel that is already paused stays off the held list and so remains paused after
    // resumeHeld, unless resume is called for it meanwhile.
    if (playing.state == ChannelState::Playing) hold(channel);
  }
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    Started& started = voices_[i];
    if (started.channel || started.record.state != VoiceState::Playing) continue;
    backend_->pauseVoice(started.backendVoice);
    started.record.state = VoiceState::Paused;
    heldSamples_.insert(i);
  }
}

void AudioSession::resumeHeld() {
  if (!holding_) return;
  noteEnded();
  // Must be cleared before the loop, because resume only notes the channel again while holding_ is
  // set.
  holding_ = false;
  if (metronomeOn_) backend_->holdMetronome(false);
  // The loop walks a local map because resume runs noteEnded, which can erase entries from held_.
  const std::map<int, int> held = std::move(held_);
  held_.clear();
  for (const auto& [channel, stream] : held) {
    const auto found = channels_.find(channel);
    if (found != channels_.end() && found->second.stream == stream) resume(channel);
  }
  const std::set<std::size_t> samples = std::move(heldSamples_);
  heldSamples_.clear();
  for (const std::size_t i : samples) {
    Started& started = voices_[i];
    if (started.record.state != VoiceState::Paused) continue;
    backend_->resumeVoice(started.backendVoice);
    started.record.state = VoiceState::Playing;
  }
}

void AudioSession::setTempo(int channel, double ratio) {
  if (std::isnan(ratio)) return;
  const double clamped = std::clamp(ratio, 0.5, 1.5);
  // Ratios outside the range are cut to it, so 2.0 is kept as 1.5. The tempo belongs to the
  // channel rather than to a play: it outlasts stop and can be set before anything plays.
  if (clamped == 1.0) {
    tempos_.erase(channel);
  } else {
    tempos_[channel] = clamped;
  }
  if (backend_) backend_->setTempo(channel, clamped);
}

double AudioSession::tempo(int channel) const {
  const auto found = tempos_.find(channel);
  return found == tempos_.end() ? 1.0 : found->second;
}

std::optional<double> AudioSession::streamSeconds(int channel) const {
  // Not state(): that asks the backend whether the stream has ended, which
  // may wait on a device's thread; the backend's answer tells that itself.
  if (!backend_ || !channels_.contains(channel)) return std::nullopt;
  return backend_->streamSeconds(channel);
}

std::optional<double> AudioSession::streamLength(int stream) const {
  if (!backend_ || !streams_.contains(stream)) return std::nullopt;
  return backend_->streamLength(stream);
}

bool AudioSession::startMetronome(const MetronomeBeats& beats) {
  if (!backend_ || !backend_->startMetronome(beats)) return false;
  metronomeOn_ = true;
  // A metronome started during a hold waits for resumeHeld like the rest.
  if (holding_) backend_->holdMetronome(true);
  return true;
}

void AudioSession::stopMetronome() {
  if (!metronomeOn_) return;
  metronomeOn_ = false;
  backend_->stopMetronome();
}

ChannelState AudioSession::state(int channel) const {
  const auto found = channels_.find(channel);
  // channelEnded is asked only for a known channel, which also means there is a backend.
  if (found == channels_.end() || backend_->channelEnded(channel)) return ChannelState::Stopped;
  return found->second.state;
}

std::optional<std::string> AudioSession::fileOn(int channel) const {
  const auto found = channels_.find(channel);
  if (found == channels_.end() || backend_->channelEnded(channel)) {
    return std::nullopt;
  }
  return streams_.at(found->second.stream).filename().string();
}

}  // namespace engine
