/*
 * Captures sound on SDL's audio thread and hands it to the engine with its start time in
 * milliseconds. The callback fills queue_, take empties it, and next_ counts frames from the first
 * take after a start.
 */
#include "engine/audio/SdlMicrophone.h"

#include <SDL.h>

#include <algorithm>

#include "engine/audio/MixFormat.h"

namespace engine {

namespace {
// What is kept when the engine stops taking (a long stall): two seconds.
constexpr std::size_t kMostQueued = 2 * kMixRate;
}  // namespace

SdlMicrophone::~SdlMicrophone() { stop(); }

bool SdlMicrophone::start(Micros /*now*/) {
  if (device_ != 0) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = kMixRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = 1024;
  wanted.callback = &SdlMicrophone::captured;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 1, &wanted, &obtained, 0);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // Reset before capture begins, so each start is placed on the clock anew.
  next_.reset();
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlMicrophone::stop() {
  if (device_ == 0) return;
  // The device closes first, so no callback can refill the queue after it is cleared; a later
  // start then begins without old sound.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
  const std::lock_guard<std::mutex> hold(lock_);
  queue_.clear();
}

void SdlMicrophone::captured(void* self, std::uint8_t* stream, int bytes) {
  auto* microphone = static_cast<SdlMicrophone*>(self);
  const auto* samples = reinterpret_cast<const float*>(stream);
  const auto count = static_cast<std::size_t>(bytes) / sizeof(float);
  const std::lock_guard<std::mutex> hold(microphone->lock_);
  std::vector<float>& queue = microphone->queue_;
  if (queue.size() + count > kMostQueued) {
    // Makes room by dropping as many of the oldest samples as arrive; the minimum keeps the erase
    // inside a shorter queue.
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(std::min(queue.size(), count)));
  }
  queue.insert(queue.end(), samples, samples + count);
}

std::optional<double> SdlMicrophone::take(Micros now, std::vector<float>& out) {
  if (device_ == 0) return std::nullopt;
  {
    const std::lock_guard<std::mutex> hold(lock_);
    // taken_ is empty here, so the swap empties the queue and the copying happens outside the
    // lock.
    taken_.swap(queue_);
  }
  if (taken_.empty()) return std::nullopt;
  const auto count = static_cast<std::int64_t>(taken_.size());
  // At a rate of 48000, 4800 samples taken at one second start at frame 43200, or 900 ms. More
  // samples than the clock has run start at 0.
  if (!next_) next_ = std::max<std::int64_t>(0, std::max<Micros>(now, 0) * kMixRate / 1'000'000 - count);
  const double startMs = static_cast<double>(*next_) * 1000.0 / kMixRate;
  *next_ += count;
  out.insert(out.end(), taken_.begin(), taken_.end());
  taken_.clear();
  return startMs;
}

}  // namespace engine
