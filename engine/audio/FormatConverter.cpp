/*
 * Pulls frames from a source, pushes them through an SDL audio stream and hands out the result in
 * the mixer's format. read() calls feed() until SDL has enough or the source has ended, and feed()
 * adds one block at a time. The counts of frames in and out decide where the output stops, because
 * the silence added at the end would otherwise be heard.
 */
#include "engine/audio/FormatConverter.h"

#include <SDL.h>

#include <numeric>
#include <vector>

#include "engine/audio/MixFormat.h"

namespace engine {

namespace {
constexpr std::size_t kInputBlock = 1024;
// More than SDL's resampler keeps back, in frames of the mix.
constexpr std::size_t kTailFrames = 4096;
}  // namespace

// Takes the source over in each case: when nullptr comes back, the source has been destroyed too.
std::unique_ptr<FrameSource> FormatConverter::wrap(std::unique_ptr<FrameSource> source) {
  if (!source) return nullptr;
  if (source->rate() == kMixRate && source->channels() == kMixChannels) return source;
  if (source->rate() <= 0 || source->channels() <= 0 || source->channels() > 8) return nullptr;
  SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(source->channels()), source->rate(),
                                               AUDIO_F32SYS, kMixChannels, kMixRate);
  if (stream == nullptr) return nullptr;
  return std::unique_ptr<FrameSource>(new FormatConverter(std::move(source), stream));
}

FormatConverter::FormatConverter(std::unique_ptr<FrameSource> source, SDL_AudioStream* stream)
    : source_(std::move(source)), stream_(stream) {
  const auto period = static_cast<std::size_t>(source_->rate() / std::gcd(source_->rate(), kMixRate));
  // Rounds the block up to whole periods. At 48000 Hz the common divisor with 44100 is 300, so the
  // period is 160 frames and the block 7 periods, 1120 frames; at 22050 Hz the period is 1 and the
  // block stays 1024.
  block_ = period * ((kInputBlock + period - 1) / period);
}

FormatConverter::~FormatConverter() { SDL_FreeAudioStream(stream_); }

int FormatConverter::rate() const { return kMixRate; }

int FormatConverter::channels() const { return kMixChannels; }

void FormatConverter::feed() {
  const auto width = static_cast<std::size_t>(source_->channels());
  if (sourceEnded_) {
    // After the end: silence that pushes the held-back frames out.
    const std::size_t tail = kTailFrames * static_cast<std::size_t>(source_->rate()) / kMixRate + block_;
    input_.assign(tail * width, 0.0f);
    SDL_AudioStreamPut(stream_, input_.data(), static_cast<int>(input_.size() * sizeof(float)));
    SDL_AudioStreamFlush(stream_);
    return;
  }
  input_.resize(block_ * width);
  const std::size_t got = source_->read(input_.data(), block_);
  framesIn_ += got;
  if (got > 0 && SDL_AudioStreamPut(stream_, input_.data(), static_cast<int>(got * width * sizeof(float))) != 0) {
    framesIn_ = 0;
  }
  if (got < block_) {
    sourceEnded_ = true;
    // Runs the branch above once. read() stops feeding when sourceEnded_ is set, so the silence is
    // put in a single time.
    feed();
  }
}

std::size_t FormatConverter::read(float* out, std::size_t frames) {
  constexpr int kFrameBytes = static_cast<int>(sizeof(float)) * kMixChannels;
  const int wanted = static_cast<int>(frames) * kFrameBytes;
  while (SDL_AudioStreamAvailable(stream_) < wanted && !sourceEnded_) feed();
  const int bytes = SDL_AudioStreamGet(stream_, out, wanted);
  std::size_t got = bytes <= 0 ? 0 : static_cast<std::size_t>(bytes / kFrameBytes);
  if (sourceEnded_) {
    // The length the input asks for, rounded to the nearest frame: 1000 frames at 48000 Hz are
    // 918.75 in the mix, so 919 go out. Whatever SDL holds beyond that is the added silence.
    const std::size_t total = (framesIn_ * kMixRate + static_cast<std::size_t>(source_->rate()) / 2) /
                              static_cast<std::size_t>(source_->rate());
    got = std::min(got, total > framesOut_ ? total - framesOut_ : 0);
  }
  framesOut_ += got;
  return got;
}

}  // namespace engine
