/*
 * Mixes voices, and a metronome if there is one, into a look-ahead buffer, limits the sum and
 * gives it out in blocks of up to 512 frames. A frame enters the buffer kLookahead frames before
 * it goes out, except that add fills the look-ahead with a new voice's first frames at once. Each
 * voice's stream times are kept in an array laid out like the buffer, and both must shift
 * together. pause, resume and stop mostly just set a fading state, which mixVoice acts on during a
 * later render. Finished voices are marked done and erased by render.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/Decibels.h"
#include "engine/audio/MixFormat.h"

namespace engine {

namespace {
constexpr std::size_t kBlockFrames = 512;
// The fade's change per frame: 1000 / (5 * 44100), about 0.00454, so a full fade ends on its 221st
// frame.
const float kFadeStep = static_cast<float>(1000.0 / (Mixer::kFadeMs * kMixRate));
constexpr double kNoTime = std::numeric_limits<double>::quiet_NaN();
}  // namespace

// One source in the mix, with its gains and fade state. A new voice starts at full fade, so its
// opening is not softened; the ramp up is heard after a resume.
struct Mixer::Voice {
  enum class Fading { In, ToPause, ToStop };

  int id;
  std::unique_ptr<FrameSource> source;
  float left;
  float right;
  float fade = 1.0f;
  Fading fading = Fading::In;
  bool paused = false;  // faded out and not read
  bool done = false;
  VoiceTiming timing;
  // The stream's time of each of the voice's frames in the look-ahead, NaN
  // where it has none.
  std::vector<double> times;
};

Mixer::Mixer()
    : scratch_(kBlockFrames * kMixChannels),
      ahead_((kLookahead + kBlockFrames + 1) * kMixChannels),
      limiter_(kMixRate) {}

Mixer::~Mixer() = default;

int Mixer::add(std::unique_ptr<FrameSource> source, double gainDb, double pan, VoiceTiming timing) {
  const double gain = std::pow(10.0, gainDb / 20.0);
  const double side = std::clamp(pan, -1.0, 1.0);
  auto voice = std::make_unique<Voice>();
  voice->source = std::move(source);
  // Pan lowers the far side and leaves the near one alone: at 0.5 the left is halved and the right
  // stays at the voice's gain. Headroom is included here, so the sum needs no further scaling.
  voice->left = static_cast<float>(kHeadroom * gain * std::min(1.0, 1.0 - side));
  voice->right = static_cast<float>(kHeadroom * gain * std::min(1.0, 1.0 + side));
  // The same number of frames as ahead_, so one slot index serves both.
  if (voice->source->times() != nullptr) voice->times.assign(kLookahead + kBlockFrames + 1, kNoTime);
  voice->timing = std::move(timing);
  const std::lock_guard lock(mutex_);
  voice->id = nextVoice_++;
  // The frames due next are already mixed, so the voice is added on top of them from slot 0;
  // otherwise it would start kLookahead frames late.
  mixVoice(*voice, 0, kLookahead);
  if (voice->timing.heard && !voice->times.empty() && !std::isnan(voice->times[0])) {
    voice->timing.heard->store(voice->times[0], std::memory_order_relaxed);
  }
  if (voice->timing.beats) {
    followed_ = voice->id;
    // The frames just filled will not pass through the metronome's usual mix, so it is given their
    // times here to place beats among them.
    if (metronome_ && !voice->times.empty()) metronome_->follow(ahead_.data(), kLookahead, voice->times.data());
  }
  // Samples already in the look-ahead have just changed, so the limiter has to look at them again.
  limiter_.rethink(ahead_.data());
  // A source shorter than the look-ahead may be done already. finished() then says so at once,
  // though its sound has still to go out.
  voices_.push_back(std::move(voice));
  return voices_.back()->id;
}

Mixer::Voice* Mixer::find(int voice) {
  const auto found =
      std::find_if(voices_.begin(), voices_.end(), [voice](const auto& v) { return v->id == voice && !v->done; });
  return found == voices_.end() ? nullptr : found->get();
}

void Mixer::pause(int voice) {
  const std::lock_guard lock(mutex_);
  if (Voice* v = find(voice); v && v->fading == Voice::Fading::In && !v->paused) v->fading = Voice::Fading::ToPause;
}

void Mixer::resume(int voice) {
  const std::lock_guard lock(mutex_);
  // Works during the fade out as well as after it; the ramp turns round from the current value. A
  // voice being stopped is not brought back.
  if (Voice* v = find(voice); v && v->fading == Voice::Fading::ToPause) {
    v->fading = Voice::Fading::In;
    v->paused = false;
  }
}

void Mixer::stop(int voice) {
  const std::lock_guard lock(mutex_);
  if (Voice* v = find(voice)) {
    v->fading = Voice::Fading::ToStop;
    // mixVoice passes over a paused voice, so its fade to a stop would never run; it is already
    // silent and can end here.
    if (v->paused) end(*v);
  }
}

bool Mixer::finished(int voice) const {
  const std::lock_guard lock(mutex_);
  return std::none_of(voices_.begin(), voices_.end(), [voice](const auto& v) { return v->id == voice && !v->done; });
}

std::unique_ptr<Metronome> Mixer::setMetronome(std::unique_ptr<Metronome> metronome, int voice) {
  const std::lock_guard lock(mutex_);
  std::swap(metronome_, metronome);
  followed_ = voice;
  return metronome;
}

void Mixer::holdMetronome(bool held) {
  const std::lock_guard lock(mutex_);
  if (metronome_) metronome_->hold(held);
}

std::unique_ptr<MixListener> Mixer::setListener(MixTap tap, std::unique_ptr<MixListener> listener) {
  const std::lock_guard lock(mutex_);
  std::swap(listeners_[static_cast<std::size_t>(tap)], listener);
  return listener;
}

void Mixer::render(float* out, std::size_t frames) {
  const std::lock_guard lock(mutex_);
  std::erase_if(voices_, [](const auto& v) { return v->done; });
  const auto lookahead = ahead_.begin() + static_cast<std::ptrdiff_t>(kLookahead * kMixChannels);
  const bool heard = std::any_of(listeners_.begin(), listeners_.end(), [](const auto& l) { return l != nullptr; });
  // With nothing to mix, nobody listening and a silent look-ahead, the output is plain silence and
  // the block loop is skipped.
  if (voices_.empty() && !heard && !metronome_ &&
      std::all_of(ahead_.begin(), lookahead, [](float s) { return s == 0.0f; })) {
    std::fill_n(out, frames * kMixChannels, 0.0f);
    limiter_.idle(frames);
    meter(out, frames);
    return;
  }
  for (std::size_t at = 0; at < frames; at += kBlockFrames) {
    const std::size_t count = std::min(kBlockFrames, frames - at);
    float* block = out + at * kMixChannels;
    // The limiter reads one frame past the look-ahead for the last frame out.
    std::fill(lookahead, ahead_.end(), 0.0f);
    for (const auto& voice : voices_) mixVoice(*voice, kLookahead, count);
    if (metronome_) {
      const Voice* followed = followed_ != 0 ? find(followed_) : nullptr;
      const double* times = followed && !followed->times.empty() ? followed->times.data() + kLookahead : nullptr;
      // A followed voice without times of its own (a sample) gives no beats.
      static const std::vector<double> kNone(kBlockFrames, kNoTime);
      // Null times are passed when no voice is followed, so a followed voice that has none gets an
      // array of NaN to keep the two cases apart.
      if (followed && !times) times = kNone.data();
      metronome_->mix(&*lookahead, count, times);
    }
    // A limiter at rest with no peak ahead would leave the sound unchanged, so the block is copied
    // as it is.
    if (limiter_.atRest() && limiter_.under(ahead_.data(), count + kLookahead + 1)) {
      std::copy_n(ahead_.begin(), count * kMixChannels, block);
    } else {
      for (std::size_t i = 0; i < count; ++i) {
        const float gain = limiter_.next(&ahead_[i * kMixChannels]);
        block[2 * i] = ahead_[2 * i] * gain;
        block[2 * i + 1] = ahead_[2 * i + 1] * gain;
      }
    }
    // Moves the next kLookahead frames to the front. The ranges may overlap, which is fine for
    // std::copy because the destination begins before the source.
    std::copy(ahead_.begin() + static_cast<std::ptrdiff_t>(count * kMixChannels),
              ahead_.begin() + static_cast<std::ptrdiff_t>((count + kLookahead) * kMixChannels), ahead_.begin());
    std::fill(lookahead, ahead_.end(), 0.0f);
    for (const auto& voice : voices_) passTimes(*voice, count);
    for (const auto& listener : listeners_) {
      if (listener) listener->heard(block, count);
    }
  }
  meter(out, frames);
  std::erase_if(voices_, [](const auto& v) { return v->done; });
}

void Mixer::meter(const float* out, std::size_t frames) {
  constexpr double kWindowFrames = 0.1 * kMixRate;
  const double keep = std::exp(-1.0 / kWindowFrames);
  for (std::size_t i = 0; i < frames; ++i) {
    const double l = out[2 * i];
    const double r = out[2 * i + 1];
    // A running average in which older frames fade away: over 4410 frames, 100 ms, a frame's
    // weight falls to 1/e.
    meanSquare_ = meanSquare_ * keep + (l * l + r * r) / 2 * (1 - keep);
  }
  outputLevelDb_.store(dbfsOfMeanSquare(meanSquare_), std::memory_order_relaxed);
}

double Mixer::outputLevelDb() const { return outputLevelDb_.load(std::memory_order_relaxed); }

void Mixer::end(Voice& voice) {
  // Only marked, because callers may be looping over voices_; render erases it outside those
  // loops.
  voice.done = true;
  if (voice.timing.heard) voice.timing.heard->store(kNoTime, std::memory_order_relaxed);
}

void Mixer::passTimes(Voice& voice, std::size_t frames) {
  if (voice.times.empty() || voice.done) return;
  const auto out = voice.times.begin() + static_cast<std::ptrdiff_t>(frames);
  // The last known time among the frames gone out is published first. If the next frame has a time
  // it replaces this one below; if not, as in a pause, the last one stands.
  const auto last =
      std::find_if(std::make_reverse_iterator(out), voice.times.rend(), [](double t) { return !std::isnan(t); });
  if (voice.timing.heard && last != voice.times.rend()) voice.timing.heard->store(*last, std::memory_order_relaxed);
  std::copy(voice.times.begin() + static_cast<std::ptrdiff_t>(frames), voice.times.end(), voice.times.begin());
  std::fill(voice.times.end() - static_cast<std::ptrdiff_t>(frames), voice.times.end(), kNoTime);
  if (voice.timing.heard && !std::isnan(voice.times[0])) {
    voice.timing.heard->store(voice.times[0], std::memory_order_relaxed);
  }
}

void Mixer::mixVoice(Voice& voice, std::size_t slot, std::size_t frames) {
  if (voice.done || voice.paused) return;
  float* out = ahead_.data() + slot * kMixChannels;
  const bool fadingOut = voice.fading != Voice::Fading::In;
  // A fade out reads no further than it sounds, so a resume carries on
  // from the first frame not heard.
  const std::size_t fadeFrames = static_cast<std::size_t>(std::ceil(voice.fade / kFadeStep));
  const std::size_t wanted = fadingOut ? std::min(frames, fadeFrames) : frames;
  const std::size_t got = voice.source->read(scratch_.data(), wanted);
  if (!voice.times.empty())
    std::copy_n(voice.source->times(), got, voice.times.begin() + static_cast<std::ptrdiff_t>(slot));
  for (std::size_t i = 0; i < got; ++i) {
    const float fade = voice.fade;
    out[2 * i] += scratch_[2 * i] * voice.left * fade;
    out[2 * i + 1] += scratch_[2 * i + 1] * voice.right * fade;
    if (fadingOut) {
      voice.fade = std::max(0.0f, voice.fade - kFadeStep);
    } else if (voice.fade < 1.0f) {
      voice.fade = std::min(1.0f, voice.fade + kFadeStep);
    }
  }
  // Fewer frames than asked for is how a source tells that it has ended, even in the middle of a
  // fade.
  if (got < wanted) {
    end(voice);
  } else if (fadingOut && voice.fade <= 0.0f) {
    if (voice.fading == Voice::Fading::ToStop) end(voice);
    voice.paused = voice.fading == Voice::Fading::ToPause;
  }
}

}  // namespace engine
