#include "engine/audio/AudioSession.h"

#include <utility>

namespace engine {

AudioSession::AudioSession(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}

AudioSession::~AudioSession() {
  while (!channels_.empty()) {
    stop(channels_.begin()->first);
  }
  while (!streams_.empty()) {
    release(streams_.begin()->first);
  }
}

std::optional<int> AudioSession::loadStream(const std::filesystem::path& file) {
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
  if (!streams_.contains(stream)) {
    return false;
  }
  if (backend_->play(stream, channel, loops)) {
    channels_[channel] = Channel{stream, ChannelState::Playing};
    if (holding_) hold(channel);
    return true;
  }
  // A backend may have halted what the channel played before failing, so
  // the channel counts as stopped either way.
  stop(channel);
  return false;
}

void AudioSession::pause(int channel) {
  held_.erase(channel);
  const auto found = channels_.find(channel);
  if (found != channels_.end() && found->second.state == ChannelState::Playing) {
    backend_->pause(channel);
    found->second.state = ChannelState::Paused;
  }
}

void AudioSession::resume(int channel) {
  const auto found = channels_.find(channel);
  if (found == channels_.end()) return;
  if (holding_) {
    held_[channel] = found->second.stream;
    return;
  }
  if (found->second.state == ChannelState::Paused) {
    backend_->resume(channel);
    found->second.state = ChannelState::Playing;
  }
}

void AudioSession::stop(int channel) {
  held_.erase(channel);
  if (channels_.erase(channel) != 0) {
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

void AudioSession::hold(int channel) {
  const auto found = channels_.find(channel);
  if (found == channels_.end()) return;
  if (found->second.state == ChannelState::Playing) {
    backend_->pause(channel);
    found->second.state = ChannelState::Paused;
  }
  held_[channel] = found->second.stream;
}

void AudioSession::holdAll() {
  if (holding_) return;
  holding_ = true;
  for (const auto& [channel, playing] : channels_) {
    if (playing.state == ChannelState::Playing) hold(channel);
  }
}

void AudioSession::resumeHeld() {
  if (!holding_) return;
  holding_ = false;
  const std::map<int, int> held = std::move(held_);
  held_.clear();
  for (const auto& [channel, stream] : held) {
    const auto found = channels_.find(channel);
    if (found != channels_.end() && found->second.stream == stream) resume(channel);
  }
}

ChannelState AudioSession::state(int channel) const {
  const auto found = channels_.find(channel);
  return found == channels_.end() ? ChannelState::Stopped : found->second.state;
}

std::optional<std::string> AudioSession::fileOn(int channel) const {
  const auto found = channels_.find(channel);
  if (found == channels_.end()) {
    return std::nullopt;
  }
  return streams_.at(found->second.stream).filename().string();
}

}  // namespace engine
