/*
 * Decodes whole sound files into interleaved floats and serves them as a source of frames.
 * decodeSound tries the file as Ogg Vorbis first and as WAV when that fails, and gives up on a
 * result without samples. A SoundSource shares the decoded data read-only and keeps its own
 * position, so several can play one sound at once.
 */
#include "engine/audio/Sound.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "engine/audio/VorbisFileSource.h"
#include "engine/files/RegularFileRw.h"

namespace engine {

namespace {

// Frees SDL's buffer on each way out of readWav; SDL_FreeWAV accepts null, so a failed load is
// fine too.
struct WavBuffer {
  Uint8* data = nullptr;
  ~WavBuffer() { SDL_FreeWAV(data); }
};

std::optional<Sound> readWav(const std::filesystem::path& file) {
  RwPtr rw = openRegularFileRw(file);
  if (!rw) return std::nullopt;
  SDL_AudioSpec spec{};
  WavBuffer buffer;
  Uint32 length = 0;
  // The 1 has SDL close the stream, even when loading fails, hence the release.
  if (SDL_LoadWAV_RW(rw.release(), 1, &spec, &buffer.data, &length) == nullptr) return std::nullopt;
  if (spec.channels == 0 || spec.freq <= 0) return std::nullopt;
  // SDL turns the WAV's samples into floats, keeping its rate and channels.
  SDL_AudioCVT cvt{};
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, spec.channels, spec.freq) < 0) {
    return std::nullopt;
  }
  // SDL converts in place, so the buffer must hold the widest stage: 1000 bytes of 16-bit samples
  // need 2000 as floats.
  std::vector<Uint8> bytes(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
  std::copy_n(buffer.data, length, bytes.begin());
  cvt.buf = bytes.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return std::nullopt;
  // len_cvt is filled in by SDL_ConvertAudio, which is skipped when the samples are floats
  // already.
  const std::size_t floats = static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len) / sizeof(float);
  Sound sound{spec.freq, spec.channels, std::vector<float>(floats)};
  std::copy_n(bytes.data(), floats * sizeof(float), reinterpret_cast<Uint8*>(sound.samples.data()));
  return sound;
}

std::optional<Sound> readOgg(const std::filesystem::path& file) {
  // One play only: 0 would loop the file, and the loop below would not end.
  std::unique_ptr<VorbisFileSource> decoder = VorbisFileSource::open(file, 1);
  if (!decoder) return std::nullopt;
  Sound sound{decoder->rate(), decoder->channels(), {}};
  constexpr std::size_t kBlock = 4096;
  const auto width = static_cast<std::size_t>(sound.channels);
  for (;;) {
    const std::size_t start = sound.samples.size();
    sound.samples.resize(start + kBlock * width);
    const std::size_t got = decoder->read(sound.samples.data() + start, kBlock);
    sound.samples.resize(start + got * width);
    // The decoder gives a short block only at its end: 10000 frames arrive as 4096, 4096 and 1808.
    if (got < kBlock) break;
  }
  return sound;
}

}  // namespace

std::size_t Sound::frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }

std::optional<Sound> decodeSound(const std::filesystem::path& file) {
  std::optional<Sound> sound = readOgg(file);
  if (!sound) sound = readWav(file);
  if (!sound || sound->samples.empty() || sound->channels > 8) return std::nullopt;
  return sound;
}

SoundSource::SoundSource(std::shared_ptr<const Sound> sound, int plays)
    : sound_(std::move(sound)), playsLeft_(std::max(0, plays)) {}

int SoundSource::rate() const { return sound_->rate; }

int SoundSource::channels() const { return sound_->channels; }

std::size_t SoundSource::read(float* out, std::size_t frames) {
  const std::size_t total = sound_->frames();
  std::size_t done = 0;
  // The check on total keeps an empty sound from spinning here for ever.
  while (done < frames && total > 0) {
    if (position_ == total) {
      if (playsLeft_ != 0 && --playsLeft_ == 0) break;
      position_ = 0;
    }
    const std::size_t count = std::min(frames - done, total - position_);
    const auto width = static_cast<std::size_t>(sound_->channels);
    std::copy_n(sound_->samples.begin() + static_cast<std::ptrdiff_t>(position_ * width), count * width,
                out + done * width);
    position_ += count;
    done += count;
  }
  return done;
}

}  // namespace engine
