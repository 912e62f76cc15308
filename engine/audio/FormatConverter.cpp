#include "engine/audio/FormatConverter.h"

#include <SDL.h>

#include <vector>

#include "engine/audio/MixFormat.h"

namespace engine {

namespace {
constexpr std::size_t kInputBlock = 1024;
}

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
    : source_(std::move(source)), stream_(stream) {}

FormatConverter::~FormatConverter() { SDL_FreeAudioStream(stream_); }

int FormatConverter::rate() const { return kMixRate; }

int FormatConverter::channels() const { return kMixChannels; }

std::size_t FormatConverter::read(float* out, std::size_t frames) {
  constexpr int kFrameBytes = static_cast<int>(sizeof(float)) * kMixChannels;
  const int wanted = static_cast<int>(frames) * kFrameBytes;
  std::vector<float> block;
  while (SDL_AudioStreamAvailable(stream_) < wanted && !sourceEnded_) {
    block.resize(kInputBlock * static_cast<std::size_t>(source_->channels()));
    const std::size_t got = source_->read(block.data(), kInputBlock);
    if (got > 0) {
      const int bytes = static_cast<int>(got * static_cast<std::size_t>(source_->channels()) * sizeof(float));
      if (SDL_AudioStreamPut(stream_, block.data(), bytes) != 0) sourceEnded_ = true;
    }
    if (got < kInputBlock) {
      sourceEnded_ = true;
      SDL_AudioStreamFlush(stream_);
    }
  }
  const int bytes = SDL_AudioStreamGet(stream_, out, wanted);
  return bytes <= 0 ? 0 : static_cast<std::size_t>(bytes / kFrameBytes);
}

}  // namespace engine
