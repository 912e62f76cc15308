/*
 * Maps streams, channels and samples onto voices of one mixer. loadStream keeps a file's length,
 * and its decoded sound where needed; play builds a chain of decoder, format converter and tempo
 * stage and hands it to the mixer as a voice. Tempo and stream time pass between this class and
 * the voices through shared atomics. With a device the mixer is rendered by the device; without
 * one, advanceTo renders as many frames as the clock has reached. Sound for a playback listener is
 * handed over from advanceTo in both cases.
 */
#include "engine/audio/MixerAudio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/FormatConverter.h"
#include "engine/audio/Metronome.h"
#include "engine/audio/MixFormat.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/PlaybackHearing.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/audio/Sound.h"
#include "engine/audio/TempoStage.h"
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

MixerAudio::~MixerAudio() { stopHearingPlayback(); }

std::optional<int> MixerAudio::loadStream(const std::filesystem::path& file) {
  Stream stream{file, nullptr, 0};
  // Opened here just to check it and learn its length; play opens the file again for each
  // playback. What does not open as Vorbis is decoded whole into memory and shared by its plays.
  if (const auto vorbis = VorbisFileSource::open(file, 1)) {
    stream.seconds = vorbis->seconds();
  } else {
    std::optional<Sound> sound = decodeSound(file);
    if (!sound) return std::nullopt;
    stream.seconds = static_cast<double>(sound->frames()) / sound->rate;
    stream.decoded = std::make_shared<const Sound>(std::move(*sound));
  }
  const int id = nextStream_++;
  streams_.emplace(id, std::move(stream));
  return id;
}

bool MixerAudio::play(int stream, int channel, int loops) {
  // Comes before the checks, so the channel falls silent even when the new stream cannot be
  // played.
  stop(channel);
  const auto found = streams_.find(stream);
  if (found == streams_.end()) return false;
  // A negative count is passed on as 0 plays, while 0 and 1 both mean a single play.
  const int plays = loops < 0 ? 0 : std::max(1, loops);
  std::unique_ptr<FrameSource> decoder;
  if (found->second.decoded) {
    decoder = std::make_unique<SoundSource>(found->second.decoded, plays);
  } else {
    decoder = VorbisFileSource::open(found->second.file, plays);
  }
  std::unique_ptr<FrameSource> converted = FormatConverter::wrap(std::move(decoder));
  if (!converted) return false;
  // The tempo is shared with the channel, so setTempo reaches a stream that is already playing.
  auto source = std::make_unique<TempoStage>(std::move(converted), found->second.seconds, tempoOf(channel));
  const Shared heard = std::make_shared<std::atomic<double>>(0.0);
  heard_[channel] = heard;
  // The last flag makes a metronome that follows this channel take up the new voice, even if the
  // metronome was started first.
  channels_[channel] = mixer_->add(std::move(source), 0.0, 0.0, {heard, followed_ == channel});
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
    // The channel is forgotten at once while the voice fades out on its own. channelEnded is then
    // false, since it tells of a stream that ran out and not of one that was stopped.
    channels_.erase(found);
    heard_.erase(channel);
  }
}

MixerAudio::Shared MixerAudio::tempoOf(int channel) {
  // The entry outlives the stream, so a tempo set before play, or during an earlier one, applies
  // to the next.
  Shared& tempo = tempos_[channel];
  if (!tempo) tempo = std::make_shared<std::atomic<double>>(1.0);
  return tempo;
}

void MixerAudio::setTempo(int channel, double ratio) { tempoOf(channel)->store(ratio, std::memory_order_relaxed); }

std::optional<double> MixerAudio::streamSeconds(int channel) const {
  const auto found = heard_.find(channel);
  if (found == heard_.end()) return std::nullopt;
  const double seconds = found->second->load(std::memory_order_relaxed);
  // The mixer stores NaN when the voice ends, which here becomes no time at all.
  if (std::isnan(seconds)) return std::nullopt;
  return seconds;
}

std::optional<double> MixerAudio::streamLength(int stream) const {
  const auto found = streams_.find(stream);
  if (found == streams_.end() || found->second.seconds <= 0) return std::nullopt;
  return found->second.seconds;
}

std::vector<float> MixerAudio::mixReady(const std::filesystem::path& file, double gain) {
  std::optional<Sound> sound = decodeSound(file);
  if (!sound) return {};
  std::unique_ptr<FrameSource> source =
      FormatConverter::wrap(std::make_unique<SoundSource>(std::make_shared<const Sound>(std::move(*sound)), 1));
  if (!source) return {};
  std::vector<float> frames;
  constexpr std::size_t kBlock = 4096;
  for (;;) {
    const std::size_t start = frames.size();
    // Room for a whole block is added, then cut back to the frames that came, so the vector ends
    // exactly at the sound's last frame.
    frames.resize(start + kBlock * kMixChannels);
    const std::size_t got = source->read(frames.data() + start, kBlock);
    frames.resize(start + got * kMixChannels);
    if (got < kBlock) break;
  }
  for (float& s : frames) s = static_cast<float>(s * gain);
  return frames;
}

double MixerAudio::outputLevelDb() const { return mixer_->outputLevelDb(); }

bool MixerAudio::startMetronome(const MetronomeBeats& beats) {
  // The clicks are mixed in without passing through a voice, so the headroom a voice would get is
  // applied here: 0 dB gives a factor of 0.5.
  const double gain = Mixer::kHeadroom * std::pow(10.0, beats.gainDb / 20.0);
  std::vector<float> click = mixReady(beats.click, gain);
  std::vector<float> accent = mixReady(beats.accent, gain);
  // Returns before anything is changed, so a metronome already running carries on when a sound
  // cannot be used.
  if (click.empty() || accent.empty()) return false;
  // At least one beat a bar and 10 ms a beat, so a zero or negative setting cannot reach the beat
  // arithmetic.
  const Metronome::Beats timing{std::max(1, beats.beatsPerBar), std::max(beats.beatSeconds, 0.01),
                                beats.firstBeatSeconds};
  auto metronome = std::make_unique<Metronome>(std::move(click), std::move(accent), timing);
  followed_ = beats.followChannel;
  const auto playing = followed_ ? channels_.find(*followed_) : channels_.end();
  // Voice 0 means none. If the channel is not playing yet, followed_ remembers it and play links
  // the two later.
  const int voice = playing != channels_.end() ? playing->second : 0;
  mixer_->setMetronome(std::move(metronome), voice);
  return true;
}

void MixerAudio::stopMetronome() {
  followed_.reset();
  mixer_->setMetronome(nullptr, 0);
}

void MixerAudio::holdMetronome(bool held) { mixer_->holdMetronome(held); }

void MixerAudio::release(int stream) { streams_.erase(stream); }

bool MixerAudio::channelEnded(int channel) const {
  const auto found = channels_.find(channel);
  return found != channels_.end() && mixer_->finished(found->second);
}

std::optional<int> MixerAudio::playSample(const std::filesystem::path& file, double gainDb, double pan) {
  // Creates an empty entry when the file is new; it is erased again if decoding fails, so a later
  // call tries the file afresh.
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
  if (device_) {
    // The device asks the mixer for frames itself; rendering here too would take sound away from
    // it.
    hearPlayback(now);
    return;
  }
  // Worked out from the whole clock value, so rounding does not add up between calls: 16667
  // microseconds give 735 frames, 1000000 give 44100. A clock that moves back renders nothing.
  const std::int64_t target = std::max<Micros>(now, 0) * kMixRate / 1'000'000;
  while (rendered_ < target) {
    const std::int64_t count = std::min(target - rendered_, kRenderBlock);
    scratch_.resize(static_cast<std::size_t>(count) * kMixChannels);
    mixer_->render(scratch_.data(), static_cast<std::size_t>(count));
    rendered_ += count;
    // Block by block, so the ring never holds more than one render.
    hearPlayback(now);
  }
}

void MixerAudio::hearPlayback(Micros now) {
  // Held here: the listener may stop hearing from its block.
  if (const std::shared_ptr<PlaybackHearing> hearing = hearing_) hearing->hearUpTo(now);
}

bool MixerAudio::startHearingPlayback(PlaybackBlock onBlock) {
  if (!onBlock) return false;
  stopHearingPlayback();
  if (device_) {
    hearing_ = std::make_shared<PlaybackHearing>(std::move(onBlock), PlaybackTiming::RenderedByDevice, 0,
                                                 device_->latencyMs());
  } else {
    // Given the frames rendered so far, since listening may begin long after the clock started.
    hearing_ = std::make_shared<PlaybackHearing>(std::move(onBlock), PlaybackTiming::RenderedByClock, rendered_, 0);
  }
  mixer_->setListener(MixTap::Playback, hearing_->tap());
  return true;
}

void MixerAudio::stopHearingPlayback() {
  if (!hearing_) return;
  // Stopped explicitly because hearPlayback may hold its own reference; dropping this one alone
  // would not end the hearing when the call comes from within its block.
  hearing_->stop();
  hearing_.reset();
  mixer_->setListener(MixTap::Playback, nullptr);
}

bool MixerAudio::startRecording(const std::filesystem::path& file) {
  // Created before the tap is touched, so a failure leaves a recording in progress where it is.
  std::unique_ptr<MixListener> recording = WavRecording::create(file);
  if (!recording) return false;
  mixer_->setListener(MixTap::Recording, std::move(recording));
  return true;
}

// The mixer hands back the old listener, which is destroyed here as the statement ends, after the
// mixer's lock is released.
void MixerAudio::stopRecording() { mixer_->setListener(MixTap::Recording, nullptr); }

}  // namespace engine
