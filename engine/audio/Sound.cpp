#include "engine/audio/Sound.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "engine/audio/FormatConverter.h"
#include "engine/audio/MixFormat.h"
#include "engine/audio/VorbisFileSource.h"

namespace engine {

namespace {

// A WAV file's samples, as SDL reads them, turned into floats in memory.
class WavSource : public FrameSource {
 public:
  WavSource(std::vector<float> samples, int rate, int channels)
      : samples_(std::move(samples)), rate_(rate), channels_(channels) {}

  [[nodiscard]] int rate() const override { return rate_; }
  [[nodiscard]] int channels() const override { return channels_; }
  std::size_t read(float* out, std::size_t frames) override {
    const std::size_t width = static_cast<std::size_t>(channels_);
    const std::size_t count = std::min(frames, (samples_.size() - position_) / width);
    std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(position_), count * width, out);
    position_ += count * width;
    return count;
  }

 private:
  std::vector<float> samples_;
  std::size_t position_ = 0;
  int rate_;
  int channels_;
};

struct WavBuffer {
  Uint8* data = nullptr;
  ~WavBuffer() { SDL_FreeWAV(data); }
};

std::unique_ptr<FrameSource> openWav(const std::filesystem::path& file) {
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (rw == nullptr) return nullptr;
  SDL_AudioSpec spec{};
  WavBuffer buffer;
  Uint32 length = 0;
  if (SDL_LoadWAV_RW(rw, 1, &spec, &buffer.data, &length) == nullptr) return nullptr;
  if (spec.channels == 0 || spec.freq <= 0) return nullptr;
  // SDL converts the WAV's sample format to floats at its own rate and
  // channels; the resampling is left to FormatConverter.
  SDL_AudioCVT cvt{};
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, spec.channels, spec.freq) < 0) {
    return nullptr;
  }
  std::vector<Uint8> bytes(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
  std::copy_n(buffer.data, length, bytes.begin());
  cvt.buf = bytes.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
  const std::size_t floats = static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len) / sizeof(float);
  std::vector<float> samples(floats);
  std::copy_n(bytes.data(), floats * sizeof(float), reinterpret_cast<Uint8*>(samples.data()));
  return std::make_unique<WavSource>(std::move(samples), spec.freq, spec.channels);
}

}  // namespace

std::size_t Sound::frames() const { return samples.size() / kMixChannels; }

std::optional<Sound> decodeSound(const std::filesystem::path& file) {
  std::unique_ptr<FrameSource> decoder = VorbisFileSource::open(file, 1);
  if (!decoder) decoder = openWav(file);
  std::unique_ptr<FrameSource> source = FormatConverter::wrap(std::move(decoder));
  if (!source) return std::nullopt;
  Sound sound;
  constexpr std::size_t kBlock = 4096;
  for (;;) {
    const std::size_t start = sound.samples.size();
    sound.samples.resize(start + kBlock * kMixChannels);
    const std::size_t got = source->read(sound.samples.data() + start, kBlock);
    sound.samples.resize(start + got * kMixChannels);
    if (got < kBlock) break;
  }
  if (sound.samples.empty()) return std::nullopt;
  return sound;
}

SoundSource::SoundSource(std::shared_ptr<const Sound> sound, int plays)
    : sound_(std::move(sound)), playsLeft_(std::max(0, plays)) {}

int SoundSource::rate() const { return kMixRate; }

int SoundSource::channels() const { return kMixChannels; }

std::size_t SoundSource::read(float* out, std::size_t frames) {
  const std::size_t total = sound_->frames();
  std::size_t done = 0;
  while (done < frames && total > 0) {
    if (position_ == total) {
      if (playsLeft_ != 0 && --playsLeft_ == 0) break;
      position_ = 0;
    }
    const std::size_t count = std::min(frames - done, total - position_);
    std::copy_n(sound_->samples.begin() + static_cast<std::ptrdiff_t>(position_ * kMixChannels), count * kMixChannels,
                out + done * kMixChannels);
    position_ += count;
    done += count;
  }
  return done;
}

}  // namespace engine
