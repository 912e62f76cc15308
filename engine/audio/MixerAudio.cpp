#include "engine/audio/MixerAudio.h"

#include <algorithm>

#include "engine/audio/FormatConverter.h"
#include "engine/audio/MixFormat.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/audio/Sound.h"
#include "engine/audio/VorbisFileSource.h"
#include "engine/audio/WavRecording.h"

namespace engine {

namespace {
constexpr std::int64_t kRenderBlock = 4096;
}

MixerAudio::MixerAudio() : mixer_(std::make_unique<Mixer>()) {}

std::unique_ptr<MixerAudio> MixerAudio::openDevice() {
  auto audio = std::make_unique<MixerAudio>();
  audio->device_ = SdlAudioDevice::open(*audio->mixer_);
  if (!audio->device_) return nullptr;
  return audio;
}

MixerAudio::~MixerAudio() = default;

std::optional<int> MixerAudio::loadStream(const std::filesystem::path& file) {
  Stream stream{file, nullptr};
  if (!VorbisFileSource::open(file, 1)) {
    std::optional<Sound> sound = decodeSound(file);
    if (!sound) return std::nullopt;
    stream.decoded = std::make_shared<const Sound>(std::move(*sound));
  }
  const int id = nextStream_++;
  streams_.emplace(id, std::move(stream));
  return id;
}

bool MixerAudio::play(int stream, int channel, int loops) {
  stop(channel);
  const auto found = streams_.find(stream);
  if (found == streams_.end()) return false;
  const int plays = loops < 0 ? 0 : std::max(1, loops);
  // A tempo stage would go between the decoder and the converter.
  std::unique_ptr<FrameSource> source = found->second.decoded
                                            ? std::make_unique<SoundSource>(found->second.decoded, plays)
                                            : FormatConverter::wrap(VorbisFileSource::open(found->second.file, plays));
  if (!source) return false;
  channels_[channel] = mixer_->add(std::move(source), 0.0, 0.0);
  return true;
}

void MixerAudio::pause(int channel) {
  if (const auto found = channels_.find(channel); found != channels_.end()) mixer_->pause(found->second);
}

void MixerAudio::resume(int channel) {
  if (const auto found = channels_.find(channel); found != channels_.end()) mixer_->resume(found->second);
}

void MixerAudio::stop(int channel) {
  if (const auto found = channels_.find(channel); found != channels_.end()) {
    mixer_->stop(found->second);
    channels_.erase(found);
  }
}

void MixerAudio::release(int stream) { streams_.erase(stream); }

bool MixerAudio::channelEnded(int channel) const {
  const auto found = channels_.find(channel);
  return found != channels_.end() && mixer_->finished(found->second);
}

std::optional<int> MixerAudio::playSample(const std::filesystem::path& file, double gainDb, double pan) {
  auto& cached = samples_[file];
  if (!cached) {
    std::optional<Sound> sound = decodeSound(file);
    if (!sound) {
      samples_.erase(file);
      return std::nullopt;
    }
    cached = std::make_shared<const Sound>(std::move(*sound));
  }
  std::unique_ptr<FrameSource> source = FormatConverter::wrap(std::make_unique<SoundSource>(cached, 1));
  if (!source) return std::nullopt;
  return mixer_->add(std::move(source), gainDb, pan);
}

void MixerAudio::pauseVoice(int voice) { mixer_->pause(voice); }

void MixerAudio::resumeVoice(int voice) { mixer_->resume(voice); }

void MixerAudio::stopVoice(int voice) { mixer_->stop(voice); }

bool MixerAudio::voiceEnded(int voice) const { return mixer_->finished(voice); }

void MixerAudio::advanceTo(Micros now) {
  if (device_) return;
  const std::int64_t target = std::max<Micros>(now, 0) * kMixRate / 1'000'000;
  while (rendered_ < target) {
    const std::int64_t count = std::min(target - rendered_, kRenderBlock);
    scratch_.resize(static_cast<std::size_t>(count) * kMixChannels);
    mixer_->render(scratch_.data(), static_cast<std::size_t>(count));
    rendered_ += count;
  }
}

bool MixerAudio::startRecording(const std::filesystem::path& file) {
  std::unique_ptr<MixListener> recording = WavRecording::create(file);
  if (!recording) return false;
  mixer_->setListener(std::move(recording));
  return true;
}

void MixerAudio::stopRecording() { mixer_->setListener(nullptr); }

}  // namespace engine
